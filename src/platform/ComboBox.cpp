// The editable drop-down list.
#include <QComboBox>
#include <QLineEdit>
#include <limits>

#include "ControlsQt.h"
#include "PasteGuard.h"
#include "StdCtrls.h"
#include "SysUtils.h"

namespace {

const TControlClassInfo ComboBoxClass{
    "TComboBox", [](TComponent* Owner) -> TControl* { return new TComboBox(Owner); }};

class TQtComboBox : public QComboBox {
 public:
  // The user has typed into the text field since an item was last chosen.
  bool TextEdited = false;
};

}  // namespace

class TComboItems : public TStrings {
 public:
  explicit TComboItems(TComboBox& Combo) : FCombo(Combo) {}

  void Add(const std::string& S) override {
    auto* Box = WidgetAs<TQtComboBox>(FCombo);
    if (Box == nullptr) {
      return;
    }
    // Qt chooses the first item added to an empty list; the list's choice
    // stays with the program.
    const int Before = Box->currentIndex();
    const QString Text = Box->currentText();
    Box->addItem(ToQt(S));
    if (Before < 0 && Box->currentIndex() >= 0) {
      Box->setCurrentIndex(-1);
      Box->setEditText(Text);
    }
  }

  void Clear() override {
    if (auto* Box = WidgetAs<TQtComboBox>(FCombo)) {
      Box->clear();
    }
  }

  int Count() const override {
    auto* Box = WidgetAs<TQtComboBox>(FCombo);
    return Box != nullptr ? Box->count() : 0;
  }

  std::string Strings(int Index) const override {
    if (Index < 0 || Index >= Count()) {
      throw Exception("List index out of bounds (" + IntToStr(Index) + ")");
    }
    return FromQt(WidgetAs<TQtComboBox>(FCombo)->itemText(Index));
  }

 private:
  TComboBox& FCombo;
};

TComboBox::TComboBox(TComponent* Owner)
    : TWinControl(Owner), FItems(std::make_unique<TComboItems>(*this)) {
  auto* Box = new TQtComboBox;
  Box->setEditable(true);
  Box->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
  GuardPaste(Box->lineEdit());
  // Enter in the text field must not add what was typed to the list.
  Box->setInsertPolicy(QComboBox::NoInsert);
  Box->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(Box->lineEdit(), &QLineEdit::textEdited, Box,
                   [Box](const QString&) { Box->TextEdited = true; });
  QObject::connect(Box, &QComboBox::activated, Box, [this, Box](int) {
    Box->TextEdited = false;
    DispatchWidgetEvent(Box, OnClick, this);
  });
  FPeer->Widget = Box;
  WidgetAttached();
}

TComboBox::~TComboBox() {
  DestroyWidget();
}

TControlClass TComboBox::ClassRef() {
  return &ComboBoxClass;
}

int TComboBox::ItemIndex() const {
  auto* Box = WidgetAs<TQtComboBox>(*this);
  if (Box == nullptr || Box->TextEdited) {
    return -1;
  }
  return Box->currentIndex();
}

void TComboBox::SetItemIndex(int Index) {
  auto* Box = WidgetAs<TQtComboBox>(*this);
  if (Box == nullptr) {
    return;
  }
  Box->TextEdited = false;
  Box->setCurrentIndex(Index < Box->count() ? Index : -1);
  // Choosing an item shows its text even when the index did not change.
  Box->setEditText(Box->currentIndex() >= 0 ? Box->itemText(Box->currentIndex()) : QString());
}

std::string TComboBox::Text() const {
  auto* Box = WidgetAs<TQtComboBox>(*this);
  return Box != nullptr ? FromQt(Box->currentText()) : std::string();
}

void TComboBox::SetText(const std::string& Text) {
  auto* Box = WidgetAs<TQtComboBox>(*this);
  if (Box == nullptr) {
    return;
  }
  const QString New = ToQt(Text);
  Box->setEditText(New);
  Box->TextEdited = Box->currentIndex() < 0 || Box->itemText(Box->currentIndex()) != New;
}
