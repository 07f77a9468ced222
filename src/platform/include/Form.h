// The form: a top-level window that makes its controls from its design.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Classes.h"
#include "ComponentClass.h"
#include "Controls.h"
#include "FormDesign.h"
#include "SysUtils.h"

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* Owner);
  ~TForm() override;

  std::string Caption() const;
  void SetCaption(const std::string& Caption);

  // The window's icon from PNG or ICO file data; raises Exception when the
  // data cannot be read.
  void SetIcon(const std::uint8_t* Data, std::size_t Size);

  void Show();
  // As the user's close request: hides the window; closing the main form tells
  // the application to terminate.
  void Close();

  // Left/Top/Width/Height of a form are those of its outer frame, title bar
  // included.

 protected:
  // Makes the design's controls (owned by the form), stores them in the
  // fields, applies their properties and binds their events. No handler runs.
  void LoadDesign(const TFormDesign& Design);

  // The tables, written with SMT_FIELD and SMT_HANDLER so that each bound
  // name is its member's own identifier.
  virtual TFieldTable Fields() { return {}; }
  virtual THandlerTable Handlers() { return {}; }

  template <class T>
  static TFieldBinding Field(const std::string& Name, T*& Ref) {
    return {Name, KindNameOf(T::ClassRef()), [&Ref](TComponent* Component) {
              Ref = dynamic_cast<T*>(Component);
              return Ref != nullptr;
            }};
  }

  template <class TF>
  THandlerBinding Handler(const std::string& Name, void (TF::*Method)(TObject*)) {
    static_assert(std::is_base_of_v<TForm, TF>);
    TF* Self = static_cast<TF*>(this);
    return {Name, [Self, Method](TObject* Sender) { (Self->*Method)(Sender); }};
  }

  void ApplyVisible() override;

 private:
  friend class TDesignLoader;
};

// A form's control field and handler, each bound under its identifier.
#define SMT_FIELD(Name) Field(#Name, Name)
#define SMT_HANDLER(Class, Name) Handler(#Name, &Class::Name)

// A design row that carries its own bindings, each a member of the form class
// TF: the component goes in Field, whose type gives the row its kind, and On
// binds one of its events to a handler. A misspelt member, a field of another
// kind than the events', or an event the kind lacks does not compile.
template <class TF, class T>
class TDesignRow {
 public:
  TDesignRow(const char* Name, T* TF::*Field) {
    static_assert(std::is_base_of_v<TForm, TF>);
    FRow.Kind = KindNameOf(T::ClassRef());
    FRow.Name = Name;
    FRow.Field = [Field](TForm& Form, TComponent* Component) {
      T* Typed = dynamic_cast<T*>(Component);
      static_cast<TF&>(Form).*Field = Typed;
      return Typed != nullptr;
    };
  }

  template <class E>
  TDesignRow&& On(TNotifyEvent E::*Event, void (TF::*Handler)(TObject*)) && {
    static_assert(std::is_base_of_v<E, T>, "the control has no such event");
    FRow.Handlers.push_back([Event, Handler](TForm& Form, TComponent& Component) {
      TF* Self = static_cast<TF*>(&Form);
      static_cast<T&>(Component).*
          Event = [Self, Handler](TObject* Sender) { (Self->*Handler)(Sender); };
    });
    return std::move(*this);
  }

  // The row, placed in Parent (empty: the form) with those properties.
  TControlDesign In(std::string Parent, std::vector<TDesignProperty> Properties) && {
    FRow.Parent = std::move(Parent);
    FRow.Properties = std::move(Properties);
    return std::move(FRow);
  }

 private:
  TControlDesign FRow;
};

// The row of the form's field Name, named by the field's own identifier.
#define SMT_ROW(Class, Name) TDesignRow(#Name, &Class::Name)
