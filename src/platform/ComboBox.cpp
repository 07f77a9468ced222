// The editable drop-down list. An item is chosen only through the drop-down
// or the arrow keys (and the wheel, which acts as they do while the list has
// the focus); text typed or pasted into the field never chooses one.
#include "ComponentKind.h"
#include "Drivers.h"
#include "StdCtrls.h"
#include "SysUtils.h"

using Smt::TComboBoxDriver;

SMT_REGISTER_KIND(TComboBox,
                  {// Row height is the desktop's, from the font.
                   {"ItemHeight", [](TComponent&, const TDesignValue& V) { ToInt(V); }},
                   ListPropertyOf<&TComboBox::Items>("Items"),
                   PropertyOf<&TComboBox::SetItemIndex, ToInt>("ItemIndex"),
                   PropertyOf<&TComboBox::SetText>("Text")},
                  {EventOf<&TComboBox::OnClick>("OnClick")});

class TComboItems : public TStrings {
 public:
  explicit TComboItems(TComboBox& Combo) : FCombo(Combo) {}

  void Add(const std::string& S) override { Driver().AddItem(S); }
  void Clear() override { Driver().ClearItems(); }
  int Count() const override { return Driver().ItemCount(); }

  std::string Strings(int Index) const override {
    if (Index < 0 || Index >= Count()) {
      throw Exception("List index out of bounds (" + IntToStr(Index) + ")");
    }
    return Driver().ItemText(Index);
  }

 private:
  TComboBoxDriver& Driver() const { return *FCombo.DriverAs<TComboBoxDriver>(); }

  TComboBox& FCombo;
};

TComboBox::TComboBox(TComponent* Owner)
    : TWinControl(Owner), FItems(std::make_unique<TComboItems>(*this)) {
  AttachDriver(Smt::Backend().CreateComboBox(*this));
}

TComboBox::~TComboBox() {
  // The list's choices reach OnClick, a member.
  DestroyDriver();
}

int TComboBox::ItemIndex() const {
  const auto* Driver = DriverAs<TComboBoxDriver>();
  // The item stays chosen only while the field shows its text.
  const int Index = Driver->CurrentIndex();
  return Index >= 0 && Driver->Text() == Driver->ItemText(Index) ? Index : -1;
}

void TComboBox::SetItemIndex(int Index) {
  auto* Driver = DriverAs<TComboBoxDriver>();
  Driver->SetCurrentIndex(Index < Driver->ItemCount() ? Index : -1);
  // Choosing an item shows its text even when the index did not change.
  const int Chosen = Driver->CurrentIndex();
  Driver->SetText(Chosen >= 0 ? Driver->ItemText(Chosen) : std::string());
}

std::string TComboBox::Text() const {
  return DriverAs<TComboBoxDriver>()->Text();
}

void TComboBox::SetText(const std::string& Text) {
  DriverAs<TComboBoxDriver>()->SetText(Text);
}
