// The label, the button, the edit and the panel on the system's own windows.
#include <windows.h>

#include <oleacc.h>

#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "Win32Backend.h"
#include "Win32Control.h"
#include "Win32Dispatch.h"

namespace Smt {

namespace {

// Backs four controls with child windows: the system's STATIC, BUTTON and EDIT, and a panel class
// registered here. Captions and edit text are written to the window and read back from it, so no
// driver keeps a copy. The label alone remembers settings, since alignment and wrapping fold into
// one window style and changing either needs both. Clicks and Enter reach the button through
// Notified and Filter, while PanelProc paints the panel once RouteChildMessage has passed a
// message on.
DWORD AlignStyle(TLabelDriver::TAlign Align, bool WordWrap) {
  switch (Align) {
    case TLabelDriver::TAlign::Center:
      return SS_CENTER;
    case TLabelDriver::TAlign::Right:
      return SS_RIGHT;
    case TLabelDriver::TAlign::Left:
      break;
  }
  // Wrapping is a choice for left-aligned text only; SS_CENTER and SS_RIGHT break long lines
  // whatever WordWrap says.
  return WordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP;
}

class TWin32Label final : public TWin32Control<TLabelDriver> {
 public:
  // Without SS_NOPREFIX an ampersand would underline the next letter.
  TWin32Label() : TWin32Control(NewChildWindow(L"STATIC", SS_NOPREFIX | SS_LEFTNOWORDWRAP)) {}

  void SetCaption(const std::string& Caption) override { SetWindowText(Caption); }
  void SetAlign(TAlign Align) override {
    FAlign = Align;
    ApplyStyle();
  }
  void SetWordWrap(bool WordWrap) override {
    FWordWrap = WordWrap;
    ApplyStyle();
  }

  // Measures in device pixels but answers in 96-dpi units: at 144 dpi a text 30 pixels high is
  // reported as 20. A negative WrapWidth means no wrapping, and without a window there is no
  // answer.
  std::optional<TTextSize> TextSize(int WrapWidth) const override {
    const HWND Label = Window();
    if (Label == nullptr) {
      return std::nullopt;
    }
    const UINT Dpi = DpiOf(Label);
    const std::wstring Text = ToWide(WindowText());
    const HDC Dc = ::GetDC(Label);
    auto Font = reinterpret_cast<HFONT>(::SendMessageW(Label, WM_GETFONT, 0, 0));
    // A label with no font of its own is measured with that of its top-level window.
    if (Font == nullptr) {
      Font =
          reinterpret_cast<HFONT>(::SendMessageW(::GetAncestor(Label, GA_ROOT), WM_GETFONT, 0, 0));
    }
    const HGDIOBJ Old = Font != nullptr ? ::SelectObject(Dc, Font) : nullptr;
    RECT Box = {0, 0, WrapWidth >= 0 ? Scaled(WrapWidth, Dpi) : 0, 0};
    UINT Format = DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS;
    // With DT_WORDBREAK the box keeps its width and grows downwards; without it, the right edge
    // moves out to the longest line.
    if (WrapWidth >= 0) {
      Format |= DT_WORDBREAK;
    }
    // An empty caption is one empty line high.
    ::DrawTextW(Dc, Text.empty() ? L" " : Text.c_str(), -1, &Box, Format);
    if (Old != nullptr) {
      ::SelectObject(Dc, Old);
    }
    ::ReleaseDC(Label, Dc);
    const int Width =
        WrapWidth >= 0 ? WrapWidth : ::MulDiv(Box.right, USER_DEFAULT_SCREEN_DPI, Dpi);
    // The blank drawn for an empty caption lends its height, but its width is dropped unless a
    // wrap width was asked for.
    return TTextSize{Text.empty() && WrapWidth < 0 ? 0 : Width,
                     ::MulDiv(Box.bottom, USER_DEFAULT_SCREEN_DPI, static_cast<int>(Dpi))};
  }

 private:
  void ApplyStyle() {
    const HWND Label = Window();
    if (Label == nullptr) {
      return;
    }
    LONG Style = ::GetWindowLongW(Label, GWL_STYLE);
    // The alignment types are numbers, not separate flags, so the old one must be cleared first:
    // SS_CENTER (1) merged into SS_LEFTNOWORDWRAP (0xC) would give 0xD, which is SS_OWNERDRAW.
    // SS_NOPREFIX lies outside the mask and survives.
    Style = (Style & ~SS_TYPEMASK) | static_cast<LONG>(AlignStyle(FAlign, FWordWrap));
    ::SetWindowLongW(Label, GWL_STYLE, Style);
    ::InvalidateRect(Label, nullptr, TRUE);
  }

  // These defaults match the style the constructor creates the window with, so nothing need be
  // applied before the first setter call.
  TAlign FAlign = TAlign::Left;
  bool FWordWrap = false;
};

// Push buttons are pressed by Space and, as on the desktop the system comes
// from, also by Enter while they have the focus.
class TWin32Button final : public TWin32Control<TCaptionDriver> {
 public:
  explicit TWin32Button(TButton& Owner)
      : TWin32Control(NewChildWindow(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON)), FOwner(Owner) {}

  std::string Caption() const override { return WindowText(); }
  void SetCaption(const std::string& Caption) override { SetWindowText(Caption); }

  void Notified(WORD Code) override {
    if (Code == BN_CLICKED) {
      // OnClick is looked up at each click, so a handler assigned after the driver was made is the
      // one that runs.
      DispatchWindowEvent(Window(), FOwner.OnClick, &FOwner);
    }
  }

  bool Filter(UINT Message, WPARAM W, LPARAM L, LRESULT& Result) override {
    // GetKeyState is negative while a key is down, so Enter counts only with Ctrl, Alt and Shift
    // all up.
    const bool Enter = W == VK_RETURN && ::GetKeyState(VK_CONTROL) >= 0 &&
                       ::GetKeyState(VK_MENU) >= 0 && ::GetKeyState(VK_SHIFT) >= 0;
    switch (Message) {
      case WM_GETDLGCODE:
        // The dialog manager would take Enter for a default button.
        if (L != 0 && reinterpret_cast<const MSG*>(L)->message == WM_KEYDOWN &&
            reinterpret_cast<const MSG*>(L)->wParam == VK_RETURN) {
          // DLGC_WANTMESSAGE brings this one key to the button; the other two bits keep describing
          // it as an ordinary push button.
          Result = DLGC_WANTMESSAGE | DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
          return true;
        }
        return false;
      case WM_KEYDOWN:
        // BM_CLICK acts out a whole press, so Enter ends in Notified with BN_CLICKED just as the
        // mouse does. The handler may run inside that call; afterwards only Result is written and
        // no member is touched.
        if (Enter) {
          ::SendMessageW(Window(), BM_CLICK, 0, 0);
          Result = 0;
          return true;
        }
        return false;
      case WM_CHAR:
        // The character Enter makes after its key went down would beep.
        if (W == L'\r') {
          Result = 0;
          return true;
        }
        return false;
      default:
        return false;
    }
  }

 private:
  TButton& FOwner;
};

class TWin32Edit final : public TWin32Control<TEditDriver> {
 public:
  TWin32Edit()
      : TWin32Control(NewChildWindow(L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE)) {
    // An edit holds text of any length, not the system's default maximum.
    ::SendMessageW(Window(), EM_SETLIMITTEXT, 0, 0);
  }

  std::string Text() const override { return WindowText(); }
  void SetText(const std::string& Text) override {
    // Rewriting the same text would throw away the user's selection and caret position, so equal
    // text is left alone.
    if (Window() != nullptr && WindowText() != Text) {
      SetWindowText(Text);
    }
  }
};

constexpr wchar_t kPanelClass[] = L"SmtPanel";

LRESULT CALLBACK PanelProc(HWND Window, UINT Message, WPARAM W, LPARAM L) {
  LRESULT Result = 0;
  if (RouteChildMessage(Window, Message, W, L, Result)) {
    return Result;
  }
  if (Message == WM_PAINT) {
    PAINTSTRUCT Paint;
    const HDC Dc = ::BeginPaint(Window, &Paint);
    RECT Box;
    ::GetClientRect(Window, &Box);
    ::FillRect(Dc, &Box, ::GetSysColorBrush(COLOR_BTNFACE));
    // A raised bevel one pixel wide, the caption at the centre.
    ::DrawEdge(Dc, &Box, BDR_RAISEDINNER, BF_RECT);
    const int Length = ::GetWindowTextLengthW(Window);
    if (Length > 0) {
      // The extra place is for the terminator GetWindowTextW writes: a caption of 5 characters
      // needs a buffer of 6, yet only 5 are drawn.
      std::wstring Caption(static_cast<std::size_t>(Length) + 1, L'\0');
      ::GetWindowTextW(Window, Caption.data(), Length + 1);
      const auto Font = reinterpret_cast<HFONT>(::SendMessageW(Window, WM_GETFONT, 0, 0));
      const HGDIOBJ Old = Font != nullptr ? ::SelectObject(Dc, Font) : nullptr;
      ::SetBkMode(Dc, TRANSPARENT);
      ::SetTextColor(Dc, ::GetSysColor(COLOR_BTNTEXT));
      ::DrawTextW(Dc, Caption.c_str(), Length, &Box,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      if (Old != nullptr) {
        ::SelectObject(Dc, Old);
      }
    }
    ::EndPaint(Window, &Paint);
    return 0;
  }
  if (Message == WM_SETTEXT) {
    // The default procedure stores the new text but does not repaint the client area, so the panel
    // is invalidated once the text is in place.
    const LRESULT Set = ::DefWindowProcW(Window, Message, W, L);
    ::InvalidateRect(Window, nullptr, TRUE);
    return Set;
  }
  return ::DefWindowProcW(Window, Message, W, L);
}

HWND NewPanelWindow() {
  // A class name can be registered only once per module, so the static does it for the first panel
  // and later ones reuse it.
  static const ATOM Class = [] {
    // No background brush is set; PanelProc fills the whole client area itself when painting.
    WNDCLASSEXW C = {};
    C.cbSize = sizeof(C);
    C.lpfnWndProc = PanelProc;
    C.hInstance = ModuleInstance();
    C.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    C.lpszClassName = kPanelClass;
    return ::RegisterClassExW(&C);
  }();
  (void)Class;
  // The dialog manager tabs into its children at its place, and takes no
  // focus for itself.
  return NewChildWindow(kPanelClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
}

class TWin32Panel final : public TWin32Control<TCaptionDriver> {
 public:
  TWin32Panel() : TWin32Control(NewPanelWindow()) {}

  std::string Caption() const override { return WindowText(); }
  void SetCaption(const std::string& Caption) override { SetWindowText(Caption); }
  // It groups the controls inside it, as a screen reader should say.
  long AccessibleRole() const override { return ROLE_SYSTEM_GROUPING; }
};

}  // namespace

std::unique_ptr<TLabelDriver> NewWin32Label(TLabel& /*Label*/) {
  return std::make_unique<TWin32Label>();
}

// The button alone needs its control, to find OnClick and name the sender; the TButton must
// outlive the driver, which holds a reference.
std::unique_ptr<TCaptionDriver> NewWin32Button(TButton& Button) {
  return std::make_unique<TWin32Button>(Button);
}

std::unique_ptr<TEditDriver> NewWin32Edit(TEdit& /*Edit*/) {
  return std::make_unique<TWin32Edit>();
}

std::unique_ptr<TCaptionDriver> NewWin32Panel(TPanel& /*Panel*/) {
  return std::make_unique<TWin32Panel>();
}

}  // namespace Smt
