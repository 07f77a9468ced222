// The Win32 backend's factory: the one place that says which driver each
// kind of control gets on this desktop, and the hidden window where controls
// wait for a parent.
#include "Win32Backend.h"

#include "Win32Control.h"

namespace Smt {

namespace {

constexpr UINT kDeferredDestroy = WM_APP + 1;
constexpr wchar_t kParkingClass[] = L"SmtParking";

LRESULT CALLBACK ParkingProc(HWND Window, UINT Message, WPARAM W, LPARAM L) {
  if (Message == kDeferredDestroy) {
    const auto Doomed = reinterpret_cast<HWND>(W);
    if (::IsWindow(Doomed)) {
      ::DestroyWindow(Doomed);
    }
    return 0;
  }
  // Asked to close from outside with the program's other windows, it stays:
  // the controls waiting here go with their own drivers.
  if (Message == WM_CLOSE) {
    return 0;
  }
  LRESULT Result = 0;
  if (RouteChildMessage(Window, Message, W, L, Result)) {
    return Result;
  }
  return ::DefWindowProcW(Window, Message, W, L);
}

class TWin32Backend final : public TBackend {
 public:
  ~TWin32Backend() override {
    if (FParking != nullptr && ::IsWindow(FParking)) {
      ::DestroyWindow(FParking);
    }
  }

  std::unique_ptr<TApplicationDriver> CreateApplication(TApplication& App,
                                                        const std::string& Title) override {
    return NewWin32Application(App, Title);
  }
  std::unique_ptr<TFormDriver> CreateForm(TForm& Form) override { return NewWin32Form(Form); }
  std::unique_ptr<TLabelDriver> CreateLabel(TLabel& Label) override { return NewWin32Label(Label); }
  std::unique_ptr<TCaptionDriver> CreateButton(TButton& Button) override {
    return NewWin32Button(Button);
  }
  std::unique_ptr<TEditDriver> CreateEdit(TEdit& Edit) override { return NewWin32Edit(Edit); }
  std::unique_ptr<TMemoDriver> CreateMemo(TMemo& Memo) override { return NewWin32Memo(Memo); }
  std::unique_ptr<TComboBoxDriver> CreateComboBox(TComboBox& Combo) override {
    return NewWin32ComboBox(Combo);
  }
  std::unique_ptr<TCaptionDriver> CreatePanel(TPanel& Panel) override {
    return NewWin32Panel(Panel);
  }
  std::unique_ptr<TTimerDriver> CreateTimer(TTimer& Timer) override { return NewWin32Timer(Timer); }

  HWND Parking() {
    if (FParking == nullptr) {
      WNDCLASSEXW Class = {};
      Class.cbSize = sizeof(Class);
      Class.lpfnWndProc = ParkingProc;
      Class.hInstance = ModuleInstance();
      Class.lpszClassName = kParkingClass;
      ::RegisterClassExW(&Class);
      // A hidden top-level window, not a message-only one: those cannot
      // hold the child windows of controls.
      FParking = ::CreateWindowExW(WS_EX_TOOLWINDOW, kParkingClass, L"", WS_POPUP, 0, 0, 0, 0,
                                   nullptr, nullptr, ModuleInstance(), nullptr);
    }
    return FParking;
  }

 private:
  HWND FParking = nullptr;
};

TWin32Backend& Instance() {
  static TWin32Backend Backend;
  return Backend;
}

}  // namespace

TBackend& Backend() {
  return Instance();
}

HWND ParkingWindow() {
  return Instance().Parking();
}

void PostDeferredDestroy(HWND Window) {
  ::PostMessageW(ParkingWindow(), kDeferredDestroy, reinterpret_cast<WPARAM>(Window), 0);
}

HINSTANCE ModuleInstance() {
  return ::GetModuleHandleW(nullptr);
}

}  // namespace Smt
