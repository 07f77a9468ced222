// The form, its design, and the application object.
//
// A form class declares its design as data, and publishes its control fields
// and its handlers in tables that loading the design resolves by name:
//
//   class TForm1 : public TForm {
//    public:
//     explicit TForm1(TComponent* Owner) : TForm(Owner) { LoadDesign(Form1Design()); }
//     TButton* Button1 = nullptr;
//     TTimer* Timer1 = nullptr;
//     void Button1Click(TObject* Sender);
//     void Timer1Timer(TObject* Sender);
//    protected:
//     TFieldTable Fields() override { return {SMT_FIELD(Button1), SMT_FIELD(Timer1)}; }
//     THandlerTable Handlers() override {
//       return {SMT_HANDLER(TForm1, Button1Click), SMT_HANDLER(TForm1, Timer1Timer)};
//     }
//   };
//
//   const TFormDesign& Form1Design() {
//     static const TFormDesign Design{
//         "Form1",
//         {{"Left", {"235"}}, {"Top", {"116"}}, {"Width", {"971"}}, {"Height", {"559"}},
//          {"Caption", {"Title"}}, {"Color", {"clBtnFace"}}},
//         {{"TButton", "Button1", "", {{"Left", {"8"}}, {"Caption", {"Go"}}, {"TabOrder", {"0"}}}},
//          {"TTimer", "Timer1", "", {{"Enabled", {"False"}}, {"Interval", {"0"}}}}},
//         {{"Button1", "OnClick", "Button1Click"}, {"Timer1", "OnTimer", "Timer1Timer"}}};
//     return Design;
//   }
//
// An empty parent name means the form itself. Scalar properties take one
// value; list properties (TMemo "Lines", TComboBox "Items") take one value per
// line, so {"Lines", {""}} is one empty line. Every design control needs a
// field and every field a design control. A name that cannot be resolved
// fails the form's creation with an Exception that names it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Classes.h"
#include "Controls.h"
#include "SysUtils.h"

struct TDesignProperty {
  std::string Name;
  std::vector<std::string> Values;
};

struct TControlDesign {
  std::string Kind;  // class name, e.g. "TButton"
  std::string Name;
  std::string Parent;  // empty: the form
  std::vector<TDesignProperty> Properties;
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
  std::vector<TEventDesign> Events;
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
bool DisplayAvailable();

// Ends the process at once with ExitCode: worker threads are not waited for
// and nothing they may still touch is destroyed.
[[noreturn]] void Halt(int ExitCode);
