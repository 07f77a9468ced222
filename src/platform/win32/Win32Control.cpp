// What the Win32 drivers of every kind of control do alike.
#include "Win32Control.h"

#include <windows.h>

#include <commctrl.h>

#include "Win32Accessible.h"
#include "Win32Backend.h"
#include "Win32Dispatch.h"

namespace Smt {

namespace {

constexpr wchar_t kHolderProperty[] = L"SmtHolder";
constexpr UINT_PTR kSubclassId = 1;

}  // namespace

std::wstring ToWide(std::string_view Utf8) {
  if (Utf8.empty()) {
    return {};
  }
  const int Size = static_cast<int>(Utf8.size());
  const int Length = ::MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), Size, nullptr, 0);
  std::wstring Wide(static_cast<std::size_t>(Length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), Size, Wide.data(), Length);
  return Wide;
}

std::string FromWide(std::wstring_view Wide) {
  if (Wide.empty()) {
    return {};
  }
  const int Size = static_cast<int>(Wide.size());
  const int Length =
      ::WideCharToMultiByte(CP_UTF8, 0, Wide.data(), Size, nullptr, 0, nullptr, nullptr);
  std::string Utf8(static_cast<std::size_t>(Length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, Wide.data(), Size, Utf8.data(), Length, nullptr, nullptr);
  return Utf8;
}

int Scaled(int Pixels, UINT Dpi) {
  return ::MulDiv(Pixels, static_cast<int>(Dpi), USER_DEFAULT_SCREEN_DPI);
}

UINT DpiOf(HWND Window) {
  const UINT Dpi = Window != nullptr ? ::GetDpiForWindow(Window) : 0;
  return Dpi != 0 ? Dpi : ::GetDpiForSystem();
}

TWin32WindowHolder::TWin32WindowHolder(HWND Window) : FWindow(Window) {
  ::SetPropW(Window, kHolderProperty, this);
  ::SetWindowSubclass(Window, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

TWin32WindowHolder::~TWin32WindowHolder() {
  if (FWindow != nullptr) {
    ::RemoveWindowSubclass(FWindow, SubclassProc, kSubclassId);
    ::RemovePropW(FWindow, kHolderProperty);
    DestroyWin32Window(FWindow);
  }
}

TWin32WindowHolder* TWin32WindowHolder::Of(HWND Window) {
  return Window != nullptr ? static_cast<TWin32WindowHolder*>(::GetPropW(Window, kHolderProperty))
                           : nullptr;
}

LRESULT CALLBACK TWin32WindowHolder::SubclassProc(HWND Window, UINT Message, WPARAM W, LPARAM L,
                                                  UINT_PTR /*Id*/, DWORD_PTR Data) {
  auto* Holder = reinterpret_cast<TWin32WindowHolder*>(Data);
  if (Message == WM_NCDESTROY) {
    // Gone with its parent: the driver stays, without a window.
    ::RemoveWindowSubclass(Window, SubclassProc, kSubclassId);
    ::RemovePropW(Window, kHolderProperty);
    Holder->FWindow = nullptr;
    return ::DefSubclassProc(Window, Message, W, L);
  }
  LRESULT Result = 0;
  if (Message == WM_GETOBJECT && !Holder->AnswersScreenReadersItself() &&
      AnswerAccessibleObject(Window, W, L, ToWide(Holder->FAccessibleName),
                             Holder->AccessibleRole(), Result)) {
    return Result;
  }
  if (Holder->Filter(Message, W, L, Result)) {
    return Result;
  }
  return ::DefSubclassProc(Window, Message, W, L);
}

void TWin32WindowHolder::NamedByOwner(HWND Part) {
  ::SetWindowSubclass(Part, PartProc, kSubclassId, 0);
}

LRESULT CALLBACK TWin32WindowHolder::PartProc(HWND Window, UINT Message, WPARAM W, LPARAM L,
                                              UINT_PTR /*Id*/, DWORD_PTR /*Unused*/) {
  if (Message == WM_NCDESTROY) {
    ::RemoveWindowSubclass(Window, PartProc, kSubclassId);
  } else if (Message == WM_GETOBJECT) {
    // The owner is looked up each time: it may be gone before its window.
    LRESULT Result = 0;
    const TWin32WindowHolder* Owner = Of(::GetParent(Window));
    if (Owner != nullptr &&
        AnswerAccessibleObject(Window, W, L, ToWide(Owner->FAccessibleName), 0, Result)) {
      return Result;
    }
  }
  return ::DefSubclassProc(Window, Message, W, L);
}

void TWin32WindowHolder::SetWindowBounds(int Left, int Top, int Width, int Height) {
  FBounds = {Left, Top, Left + Width, Top + Height};
  Rescale();
}

void TWin32WindowHolder::Rescale() {
  if (FWindow == nullptr) {
    return;
  }
  const UINT Dpi = DpiOf(FWindow);
  ::SetWindowPos(FWindow, nullptr, Scaled(FBounds.left, Dpi), Scaled(FBounds.top, Dpi),
                 Scaled(FBounds.right - FBounds.left, Dpi),
                 Scaled(FBounds.bottom - FBounds.top, Dpi), SWP_NOZORDER | SWP_NOACTIVATE);
  // The top-level window's font, at its size for this screen.
  if ((::GetWindowLongW(FWindow, GWL_STYLE) & WS_CHILD) != 0) {
    const HWND Root = ::GetAncestor(FWindow, GA_ROOT);
    if (const auto Font = reinterpret_cast<HFONT>(::SendMessageW(Root, WM_GETFONT, 0, 0))) {
      ::SendMessageW(FWindow, WM_SETFONT, reinterpret_cast<WPARAM>(Font), TRUE);
    }
  }
}

void TWin32WindowHolder::SetWindowVisible(bool Visible) {
  if (FWindow != nullptr) {
    ::ShowWindow(FWindow, Visible ? SW_SHOWNA : SW_HIDE);
  }
}

bool TWin32WindowHolder::PlaceIn(TControlDriver* Parent) {
  if (FWindow == nullptr) {
    return false;
  }
  if (Parent == nullptr) {
    ::ShowWindow(FWindow, SW_HIDE);
    ::SetParent(FWindow, ParkingWindow());
    return false;
  }
  const HWND ParentWindow = WindowOf(*Parent);
  if (ParentWindow == nullptr) {
    return false;
  }
  ::SetParent(FWindow, ParentWindow);
  Rescale();
  return true;
}

void TWin32WindowHolder::SetWindowAccessibleName(const std::string& Name) {
  FAccessibleName = Name;
}

bool TWin32WindowHolder::WindowTakesTabFocus() const {
  return FWindow != nullptr && (::GetWindowLongW(FWindow, GWL_STYLE) & WS_TABSTOP) != 0;
}

void TWin32WindowHolder::WindowFollows(TControlDriver& Previous) {
  // The dialog manager tabs through siblings in their z-order, and into a
  // container at the container's place. So where the two windows' lines of
  // ancestors part, the one holding this window goes right after the one
  // holding Previous; inside Previous itself, it goes first.
  const HWND Before = WindowOf(Previous);
  if (FWindow == nullptr || Before == nullptr || Before == FWindow) {
    return;
  }
  for (HWND Mine = FWindow; ::GetParent(Mine) != nullptr; Mine = ::GetParent(Mine)) {
    const HWND Level = ::GetParent(Mine);
    if (Level == Before) {
      ::SetWindowPos(Mine, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      return;
    }
    for (HWND Theirs = Before; Theirs != nullptr; Theirs = ::GetParent(Theirs)) {
      if (::GetParent(Theirs) == Level) {
        if (Theirs != Mine) {
          ::SetWindowPos(Mine, Theirs, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        return;
      }
    }
  }
}

std::string TWin32WindowHolder::WindowText() const {
  if (FWindow == nullptr) {
    return {};
  }
  std::wstring Text(static_cast<std::size_t>(::GetWindowTextLengthW(FWindow)) + 1, L'\0');
  const int Length = ::GetWindowTextW(FWindow, Text.data(), static_cast<int>(Text.size()));
  Text.resize(static_cast<std::size_t>(Length > 0 ? Length : 0));
  return FromWide(Text);
}

void TWin32WindowHolder::SetWindowText(const std::string& Text) {
  if (FWindow != nullptr) {
    ::SetWindowTextW(FWindow, ToWide(Text).c_str());
  }
}

HWND WindowOf(const TControlDriver& Driver) {
  // Every driver of this backend holds a window.
  const auto* Holder = dynamic_cast<const TWin32WindowHolder*>(&Driver);
  return Holder != nullptr ? Holder->Window() : nullptr;
}

HWND WindowOf(const TControl& Control) {
  const TControlDriver* Driver = DriverOf(Control);
  return Driver != nullptr ? WindowOf(*Driver) : nullptr;
}

HWND NewChildWindow(const wchar_t* Class, DWORD Style, DWORD ExStyle) {
  return ::CreateWindowExW(ExStyle, Class, L"", WS_CHILD | WS_CLIPSIBLINGS | Style, 0, 0, 0, 0,
                           ParkingWindow(), nullptr, ModuleInstance(), nullptr);
}

bool RouteChildMessage(HWND Window, UINT Message, WPARAM W, LPARAM L, LRESULT& Result) {
  switch (Message) {
    case WM_COMMAND:
      // From a control (not a menu or an accelerator): its holder hears it.
      if (L != 0) {
        if (TWin32WindowHolder* Holder = TWin32WindowHolder::Of(reinterpret_cast<HWND>(L))) {
          Holder->Notified(HIWORD(W));
        }
        Result = 0;
        return true;
      }
      return false;
    case WM_GETFONT:
      // A container shows its top-level window's font.
      if (const HWND Root = ::GetAncestor(Window, GA_ROOT); Root != Window) {
        Result = ::SendMessageW(Root, WM_GETFONT, 0, 0);
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace Smt
