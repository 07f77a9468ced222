// The form, its design, and the application object.
//
// A form class declares its design as data. Each row of the design names its
// control by the form's field and binds its events to the form's handlers,
// so a control is declared once in the class and once in the design:
//
//   class TForm1 : public TForm {
//    public:
//     explicit TForm1(TComponent* Owner) : TForm(Owner) { LoadDesign(Form1Design()); }
//     TButton* Button1 = nullptr;
//     TTimer* Timer1 = nullptr;
//     void Button1Click(TObject* Sender);
//     void Timer1Timer(TObject* Sender);
//   };
//
//   const TFormDesign& Form1Design() {
//     static const TFormDesign Design{
//         "Form1",
//         {{"Left", 235}, {"Top", 116}, {"Width", 971}, {"Height", 559},
//          {"Caption", "Title"}, {"Color", "clBtnFace"}},
//         {SMT_ROW(TForm1, Button1)
//              .On(&TButton::OnClick, &TForm1::Button1Click)
//              .In("", {{"Left", 8}, {"Caption", "Go"}, {"TabOrder", 0}}),
//          SMT_ROW(TForm1, Timer1)
//              .On(&TTimer::OnTimer, &TForm1::Timer1Timer)
//              .In("", {{"Enabled", false}, {"Interval", 0}})}};
//     return Design;
//   }
//
// A design may also be plain data, its rows bound by name: a kind name per
// row, the form's Fields() and Handlers() tables (SMT_FIELD, SMT_HANDLER) and
// the design's event list, {"Button1", "OnClick", "Button1Click"}.
//
// An empty parent name means the form itself. A property's value is written
// as what it is: a number, true or false, text (a caption, or a word such as
// clBtnFace), or for a list property (TMemo "Lines", TComboBox "Items") its
// lines in braces, so {"Lines", {""}} is one empty line. A value of the wrong
// sort fails the load, naming it. Every design control needs a
// field and every field a design control. A name that cannot be resolved
// fails the form's creation with an Exception that names it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Classes.h"
#include "Controls.h"
#include "DesignValue.h"
#include "SysUtils.h"

struct TDesignProperty {
  std::string Name;
  TDesignValue Value;
};

class TForm;

struct TControlDesign {
  std::string Kind;  // class name, e.g. "TButton"
  std::string Name;
  std::string Parent;  // empty: the form
  std::vector<TDesignProperty> Properties;
  // A row's own bindings (TDesignRow): stores the component in its field, and
  // binds its events. A row without them is bound by name, through the form's
  // tables and the design's event list.
  std::function<bool(TForm& Form, TComponent* Component)> Field = {};
  std::vector<std::function<void(TForm& Form, TComponent& Component)>> Handlers = {};
};

struct TEventDesign {
  std::string Control;
  std::string Event;    // e.g. "OnClick"
  std::string Handler;  // e.g. "Button1Click"
};

struct TFormDesign {
  std::string Name;
  std::vector<TDesignProperty> Properties;  // the window's settings
  std::vector<TControlDesign> Controls;     // in creation order
  std::vector<TEventDesign> Events = {};    // by name; typed rows carry their own
};

// A form's control field: its name, the kind it expects, and how to store a
// component into it (false when the component is of another kind).
struct TFieldBinding {
  std::string Name;
  std::string Kind;
  std::function<bool(TComponent*)> Assign;
};
using TFieldTable = std::vector<TFieldBinding>;

struct THandlerBinding {
  std::string Name;
  TNotifyEvent Handler;
};
using THandlerTable = std::vector<THandlerBinding>;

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

  void ApplyBounds() override;
  void ApplyVisible() override;

 private:
  friend class TQtForm;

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

struct TApplicationPeer;

class TApplication : public TComponent {
 public:
  // Makes the toolkit's application object. Without a display the process
  // prints one line to stderr and exits with code 1.
  TApplication();
  ~TApplication() override;

  void Initialize() {}

  // The first form created becomes the main form. The application owns it.
  template <class T>
  void CreateForm(T*& Ref) {
    T* Form = new T(this);
    Ref = Form;
    if (FMainForm == nullptr) {
      FMainForm = Form;
    }
  }
  TForm* MainForm() const { return FMainForm; }

  // Shows the main form and handles messages until told to terminate.
  void Run();
  // Posts a quit request; messages already waiting are still handled.
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // Handles the messages waiting now, without sleeping.
  void ProcessMessages();

  // The executable's file name without its directory.
  const std::string& Title() const { return FTitle; }

  // The modal error box: error icon, one OK button, Title as its caption.
  void ShowException(const Exception& E);

 protected:
  void ComponentRemoved(TComponent* Component) override;

 private:
  friend struct TApplicationPeer;
  std::unique_ptr<TApplicationPeer> FPeer;
  TForm* FMainForm = nullptr;
  bool FTerminated = false;
  std::string FTitle;
};

extern TApplication* Application;

// Whether the toolkit can open windows with this environment: a display
// (DISPLAY or WAYLAND_DISPLAY) or a platform that needs none (QT_QPA_PLATFORM
// offscreen, minimal, vnc, ...). Null means unset.
bool DisplayAvailable(const char* Display, const char* WaylandDisplay, const char* QpaPlatform);

// Ends the process at once with ExitCode: worker threads are not waited for
// and nothing they may still touch is destroyed.
[[noreturn]] void Halt(int ExitCode);
