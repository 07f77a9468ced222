// The editable drop-down list on a system combo box.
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

class TWin32ComboBox final : public TWin32Control<TComboBoxDriver> {
 public:
  explicit TWin32ComboBox(TComboBox& Owner)
      : TWin32Control(
            NewChildWindow(L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL)),
        FOwner(Owner) {
    // Text of any length, not the system's default maximum.
    ::SendMessageW(Window(), CB_LIMITTEXT, 0, 0);
    // The focus goes to the text field inside, which a screen reader then
    // announces: by the list's name.
    COMBOBOXINFO Parts = {};
    Parts.cbSize = sizeof(Parts);
    if (::GetComboBoxInfo(Window(), &Parts) && Parts.hwndItem != nullptr) {
      NamedByOwner(Parts.hwndItem);
    }
  }

  // The design gives the field's height; the window's height includes the
  // list's.
  void SetBounds(int Left, int Top, int Width, int Height) override {
    SetWindowBounds(Left, Top, Width, Height + kDropHeight);
  }

  // A choice from the list: a click on an item, an arrow key or the wheel
  // on the closed list, or Enter on the open one. Typed text makes none, and
  // the arrow keys only walk the open list.
  void Notified(WORD Code) override {
    switch (Code) {
      case CBN_DROPDOWN:
        FIndexAtOpen = CurrentIndex();
        FChosenSinceOpen = false;
        FCancelled = false;
        break;
      case CBN_SELENDCANCEL:
        FCancelled = true;
        break;
      case CBN_EDITUPDATE:
        FIndexBeforeEdit = CurrentIndex();
        break;
      case CBN_EDITCHANGE:
        // The list lets its item go whenever the field reports a change, even
        // one that leaves the text as it was (selecting all of it does, under
        // wine); the item stays while the field shows its text.
        if (FIndexBeforeEdit >= 0 && CurrentIndex() < 0 && Text() == ItemText(FIndexBeforeEdit)) {
          ::SendMessageW(Window(), CB_SETCURSEL, FIndexBeforeEdit, 0);
        }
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
    if (Message == kCheckChoice) {
      if (!FChosenSinceOpen && !FCancelled && CurrentIndex() >= 0 &&
          CurrentIndex() != FIndexAtOpen) {
        Choose();
      }
      Result = 0;
      return true;
    }
    // Over a list without the focus the wheel passes by, so that a turn
    // meant for something else changes no interval.
    if (Message == WM_MOUSEWHEEL && !HasFocus()) {
      Result = ::SendMessageW(::GetParent(Window()), Message, W, L);
      return true;
    }
    return false;
  }

  void AddItem(const std::string& Item) override {
    if (Window() != nullptr) {
      ::SendMessageW(Window(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(Item).c_str()));
    }
  }
  void ClearItems() override {
    if (Window() != nullptr) {
      // Emptying the list empties the field too; the field keeps its text.
      const std::string Kept = WindowText();
      ::SendMessageW(Window(), CB_RESETCONTENT, 0, 0);
      SetWindowText(Kept);
    }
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
  int CurrentIndex() const override {
    if (Window() == nullptr) {
      return -1;
    }
    const LRESULT Index = ::SendMessageW(Window(), CB_GETCURSEL, 0, 0);
    return Index == CB_ERR ? -1 : static_cast<int>(Index);
  }
  void SetCurrentIndex(int Index) override {
    if (Window() != nullptr) {
      ::SendMessageW(Window(), CB_SETCURSEL, Index, 0);
    }
  }
  std::string Text() const override { return WindowText(); }
  void SetText(const std::string& Text) override {
    if (Window() != nullptr && WindowText() != Text) {
      SetWindowText(Text);
    }
  }

 private:
  void Choose() {
    FChosenSinceOpen = true;
    // The system shows the chosen item's text in the field only after
    // CBN_SELCHANGE; the choice counts while the field shows it, so it is
    // shown first.
    if (const int Index = CurrentIndex(); Index >= 0) {
      SetText(ItemText(Index));
    }
    DispatchWindowEvent(Window(), FOwner.OnClick, &FOwner);
  }

  bool HasFocus() const {
    const HWND Focus = ::GetFocus();
    return Focus != nullptr && (Focus == Window() || ::IsChild(Window(), Focus));
  }

  TComboBox& FOwner;
  // What became of the list since it was last opened.
  int FIndexAtOpen = -1;
  bool FChosenSinceOpen = false;
  bool FCancelled = false;
  int FIndexBeforeEdit = -1;
};

}  // namespace

std::unique_ptr<TComboBoxDriver> NewWin32ComboBox(TComboBox& Combo) {
  return std::make_unique<TWin32ComboBox>(Combo);
}

}  // namespace Smt
