// The editable drop-down list on a system combo box.
#include <windows.h>

#include <commctrl.h>

#include "StdCtrls.h"
#include "Win32Backend.h"
#include "Win32Control.h"
#include "Win32Dispatch.h"

namespace Smt {

namespace {

// The height of the list that drops down, beside the field's own.
constexpr int kDropHeight = 160;
// Posted to the list once it has closed.
constexpr UINT kCheckChoice = WM_APP + 10;
constexpr UINT_PTR kFieldSubclass = 2;

// The system's list forgets its item as soon as the field is edited, and
// steps on from nothing. This driver keeps the item last chosen itself: the
// arrows and the wheel step on from it, and typed text chooses none.
class TWin32ComboBox final : public TWin32Control<TComboBoxDriver> {
 public:
  explicit TWin32ComboBox(TComboBox& Owner)
      : TWin32Control(
            NewChildWindow(L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL)),
        FOwner(Owner) {
    // Text of any length, not the system's default maximum.
    ::SendMessageW(Window(), CB_LIMITTEXT, 0, 0);
    COMBOBOXINFO Parts = {};
    Parts.cbSize = sizeof(Parts);
    if (::GetComboBoxInfo(Window(), &Parts) && Parts.hwndItem != nullptr) {
      // The focus goes to the text field inside, which a screen reader then
      // announces: by the list's name.
      NamedByOwner(Parts.hwndItem);
      // Keys and the wheel reach the field, not the list.
      ::SetWindowSubclass(Parts.hwndItem, FieldProc, kFieldSubclass,
                          reinterpret_cast<DWORD_PTR>(Window()));
    }
  }

  // The design gives the field's height; the window's height includes the
  // list's.
  void SetBounds(int Left, int Top, int Width, int Height) override {
    SetWindowBounds(Left, Top, Width, Height + kDropHeight);
  }

  // A choice from the list: a click on an item, an arrow key or the wheel
  // on the closed list, or Enter on the open one. The arrow keys only walk
  // the open list.
  void Notified(WORD Code) override {
    switch (Code) {
      case CBN_DROPDOWN:
        StepFromChosen();
        FChosenSinceOpen = false;
        FCancelled = false;
        break;
      case CBN_SELENDCANCEL:
        FCancelled = true;
        break;
      case CBN_SELCHANGE:
        if (::SendMessageW(Window(), CB_GETDROPPEDSTATE, 0, 0) == FALSE) {
          Choose();
        }
        break;
      case CBN_CLOSEUP:
        // A click on an item brings its own CBN_SELCHANGE right after this;
        // Enter after walking the list brings none. Which it was is known
        // once the system is done.
        ::PostMessageW(Window(), kCheckChoice, 0, 0);
        break;
      default:
        break;
    }
  }

  bool Filter(UINT Message, WPARAM W, LPARAM L, LRESULT& Result) override {
    switch (Message) {
      case kCheckChoice:
        if (!FChosenSinceOpen && !FCancelled && SystemIndex() >= 0 && SystemIndex() != FChosen) {
          Choose();
        }
        Result = 0;
        return true;
      case WM_MOUSEWHEEL:
        // Over a list without the focus the wheel passes by, so that a turn
        // meant for something else changes no interval. With the focus, each
        // whole notch is one press of an arrow key.
        if (!HasFocus()) {
          Result = ::SendMessageW(::GetParent(Window()), Message, W, L);
        } else {
          Wheel(GET_WHEEL_DELTA_WPARAM(W));
          Result = 0;
        }
        return true;
      case WM_KILLFOCUS:
        FWheelRest = 0;
        return false;
      default:
        return false;
    }
  }

  void AddItem(const std::string& Item) override {
    if (Window() != nullptr) {
      ::SendMessageW(Window(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(Item).c_str()));
    }
  }
  void ClearItems() override {
    if (Window() != nullptr) {
      ::SendMessageW(Window(), CB_RESETCONTENT, 0, 0);
    }
    FChosen = -1;
  }
  int ItemCount() const override {
    return Window() != nullptr ? static_cast<int>(::SendMessageW(Window(), CB_GETCOUNT, 0, 0)) : 0;
  }
  std::string ItemText(int Index) const override {
    if (Window() == nullptr) {
      return {};
    }
    const LRESULT Length = ::SendMessageW(Window(), CB_GETLBTEXTLEN, Index, 0);
    if (Length == CB_ERR) {
      return {};
    }
    std::wstring Text(static_cast<std::size_t>(Length) + 1, L'\0');
    const LRESULT Got =
        ::SendMessageW(Window(), CB_GETLBTEXT, Index, reinterpret_cast<LPARAM>(Text.data()));
    Text.resize(Got == CB_ERR ? 0 : static_cast<std::size_t>(Got));
    return FromWide(Text);
  }
  int CurrentIndex() const override { return Window() != nullptr ? FChosen : -1; }
  void SetCurrentIndex(int Index) override {
    if (Window() != nullptr) {
      ::SendMessageW(Window(), CB_SETCURSEL, Index, 0);
      FChosen = SystemIndex();
    }
  }
  std::string Text() const override { return WindowText(); }
  void SetText(const std::string& Text) override {
    if (Window() != nullptr && WindowText() != Text) {
      SetWindowText(Text);
    }
  }

 private:
  int SystemIndex() const {
    const LRESULT Index = ::SendMessageW(Window(), CB_GETCURSEL, 0, 0);
    return Index == CB_ERR ? -1 : static_cast<int>(Index);
  }

  void Choose() {
    FChosenSinceOpen = true;
    FChosen = SystemIndex();
    // The system shows the chosen item's text in the field only after
    // CBN_SELCHANGE; the choice counts while the field shows it, so it is
    // shown first.
    if (FChosen >= 0) {
      SetText(ItemText(FChosen));
    }
    DispatchWindowEvent(Window(), FOwner.OnClick, &FOwner);
  }

  // Before the list steps or opens: it stands on the item last chosen, as the
  // user sees it, not on the nothing that an edit of the field left.
  void StepFromChosen() {
    if (FChosen >= 0 && SystemIndex() != FChosen) {
      const std::string Typed = WindowText();
      ::SendMessageW(Window(), CB_SETCURSEL, FChosen, 0);
      SetText(Typed);
    }
  }

  void Wheel(int Delta) {
    constexpr int kNotch = WHEEL_DELTA;
    if (Delta == 0) {
      return;
    }
    if ((FWheelRest > 0) != (Delta > 0)) {
      FWheelRest = 0;
    }
    FWheelRest += Delta;
    const HWND List = Window();
    while (::IsWindow(List) && (FWheelRest >= kNotch || FWheelRest <= -kNotch)) {
      const bool Up = FWheelRest > 0;
      FWheelRest += Up ? -kNotch : kNotch;
      ::SendMessageW(List, WM_KEYDOWN, Up ? VK_UP : VK_DOWN, 0);
    }
  }

  bool HasFocus() const {
    const HWND Focus = ::GetFocus();
    return Focus != nullptr && (Focus == Window() || ::IsChild(Window(), Focus));
  }

  // The field's keys and wheel, on their way to the list.
  static LRESULT CALLBACK FieldProc(HWND Field, UINT Message, WPARAM W, LPARAM L, UINT_PTR /*Id*/,
                                    DWORD_PTR ListWindow) {
    const auto List = reinterpret_cast<HWND>(ListWindow);
    auto* Self = static_cast<TWin32ComboBox*>(TWin32WindowHolder::Of(List));
    switch (Message) {
      case WM_NCDESTROY:
        ::RemoveWindowSubclass(Field, FieldProc, kFieldSubclass);
        break;
      case WM_MOUSEWHEEL:
        // The field would not hand the wheel to its list.
        return ::SendMessageW(List, Message, W, L);
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        if (Self != nullptr &&
            (W == VK_UP || W == VK_DOWN || W == VK_PRIOR || W == VK_NEXT || W == VK_F4) &&
            ::SendMessageW(List, CB_GETDROPPEDSTATE, 0, 0) == FALSE) {
          Self->StepFromChosen();
        }
        break;
      default:
        break;
    }
    return ::DefSubclassProc(Field, Message, W, L);
  }

  TComboBox& FOwner;
  int FChosen = -1;
  // What became of the list since it was last opened.
  bool FChosenSinceOpen = false;
  bool FCancelled = false;
  int FWheelRest = 0;  // of a notch, not yet turned into a step
};

}  // namespace

std::unique_ptr<TComboBoxDriver> NewWin32ComboBox(TComboBox& Combo) {
  return std::make_unique<TWin32ComboBox>(Combo);
}

}  // namespace Smt
