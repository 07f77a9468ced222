// The Win32 side of the controls: each control's driver holds one window.
// Only the Win32 backend's files, and tests that reach a control's window,
// include this.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "Controls.h"
#include "Drivers.h"

namespace Smt {

std::wstring ToWide(std::string_view Utf8);
std::string FromWide(std::wstring_view Wide);

// The design's pixels are pixels at 96 dots per inch; a window on a denser
// screen scales them by its own dots per inch.
int Scaled(int Pixels, UINT Dpi);
UINT DpiOf(HWND Window);

// The window a Win32 driver holds. Windows destroys child windows with their
// parent, so the control, and its driver, may outlive it; the holder forgets
// the window when it goes.
class TWin32WindowHolder {
 public:
  HWND Window() const { return FWindow; }

  // What the holder of Window is, or null for a window no driver holds.
  static TWin32WindowHolder* Of(HWND Window);

  // A notification (WM_COMMAND's code) that Window sent its parent or owner;
  // every window of this backend hands such notifications on to here.
  virtual void Notified(WORD /*Code*/) {}
  // The window's messages, before its class's own procedure; true when the
  // message is handled, with its result in Result.
  virtual bool Filter(UINT /*Message*/, WPARAM /*W*/, LPARAM /*L*/, LRESULT& /*Result*/) {
    return false;
  }
  // The screen's dots per inch changed: the holder sizes its window again.
  void Rescale();

  // The role screen readers are told, where the system's own is not the
  // control's (ROLE_SYSTEM_...; 0 keeps the system's).
  virtual long AccessibleRole() const { return 0; }
  // Whether the window gives screen readers an accessible object of its own
  // (the memo's, with its text), which the holder then leaves to it.
  virtual bool AnswersScreenReadersItself() const { return false; }

 protected:
  // Takes Window over: a child of the backend's hidden parking window until
  // it is placed in a parent.
  explicit TWin32WindowHolder(HWND Window);
  // Destroys the window now, or once the message being dispatched for it is
  // handled.
  ~TWin32WindowHolder();
  TWin32WindowHolder(const TWin32WindowHolder&) = delete;
  TWin32WindowHolder& operator=(const TWin32WindowHolder&) = delete;

  // What every kind of control does the same way.
  void SetWindowBounds(int Left, int Top, int Width, int Height);
  void SetWindowVisible(bool Visible);
  bool PlaceIn(TControlDriver* Parent);
  std::string WindowAccessibleName() const { return FAccessibleName; }
  void SetWindowAccessibleName(const std::string& Name);
  bool WindowTakesTabFocus() const;
  void WindowFollows(TControlDriver& Previous);

  // Part, a window the system made inside this one (a list's text field),
  // is announced by this control's name.
  static void NamedByOwner(HWND Part);

  // The window's text, and setting it.
  std::string WindowText() const;
  void SetWindowText(const std::string& Text);

 private:
  static LRESULT CALLBACK SubclassProc(HWND Window, UINT Message, WPARAM W, LPARAM L, UINT_PTR Id,
                                       DWORD_PTR Holder);
  static LRESULT CALLBACK PartProc(HWND Window, UINT Message, WPARAM W, LPARAM L, UINT_PTR Id,
                                   DWORD_PTR Unused);

  HWND FWindow;
  std::string FAccessibleName;
  // The bounds as the design gives them, at 96 dots per inch.
  RECT FBounds = {};
};

// A driver of the Interface kind on a Win32 window.
template <class Interface>
class TWin32Control : public Interface, public TWin32WindowHolder {
 public:
  explicit TWin32Control(HWND Window) : TWin32WindowHolder(Window) {}

  void SetBounds(int Left, int Top, int Width, int Height) override {
    SetWindowBounds(Left, Top, Width, Height);
  }
  void SetVisible(bool Visible) override { SetWindowVisible(Visible); }
  bool SetParent(TControlDriver* Parent) override { return PlaceIn(Parent); }
  std::string AccessibleName() const override { return WindowAccessibleName(); }
  void SetAccessibleName(const std::string& Name) override { SetWindowAccessibleName(Name); }
  bool TakesTabFocus() const override { return WindowTakesTabFocus(); }
  void FollowInTabOrder(TControlDriver& Previous) override { WindowFollows(Previous); }
};

// The window of a control's driver, or null once it is gone.
HWND WindowOf(const TControl& Control);
HWND WindowOf(const TControlDriver& Driver);

// Makes a child window of a system class (BUTTON, EDIT, ...) for a driver.
HWND NewChildWindow(const wchar_t* Class, DWORD Style, DWORD ExStyle = 0);

// What a container window (the form, a panel, the parking window) does with
// its children's notifications and with its font: hands them to the child's
// holder, and gives its children the top-level window's font.
bool RouteChildMessage(HWND Window, UINT Message, WPARAM W, LPARAM L, LRESULT& Result);

}  // namespace Smt
