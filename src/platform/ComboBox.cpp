// The editable drop-down list. An item is chosen only through the drop-down
// or the arrow keys (and the wheel, which acts as they do while the list has
// the focus); text typed or pasted into the field never chooses one.
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWheelEvent>
#include <limits>

#include "ComponentKind.h"
#include "ControlsQt.h"
#include "Dispatch.h"
#include "PasteGuard.h"
#include "StdCtrls.h"
#include "SysUtils.h"

using Smt::DispatchWidgetEvent;
using Smt::FromQt;
using Smt::GuardPaste;
using Smt::ToQt;
using Smt::WidgetAs;

namespace {

constexpr int kNotch = 120;  // wheel delta of one notch

class TQtComboBox : public QComboBox {
 protected:
  // Over a list without the focus the wheel passes by, so that a turn meant
  // for something else changes no interval. With the focus, each whole notch
  // is one press of an arrow key.
  void wheelEvent(QWheelEvent* Event) override {
    const int Delta = Event->angleDelta().y();
    if (!hasFocus() || Delta == 0) {
      Event->ignore();
      return;
    }
    Event->accept();
    if ((FWheelRest > 0) != (Delta > 0)) {
      FWheelRest = 0;
    }
    FWheelRest += Delta;
    QPointer<TQtComboBox> Self(this);
    while (Self && (FWheelRest >= kNotch || FWheelRest <= -kNotch)) {
      const bool Up = FWheelRest > 0;
      FWheelRest += Up ? -kNotch : kNotch;
      QKeyEvent Arrow(QEvent::KeyPress, Up ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
      keyPressEvent(&Arrow);
    }
  }

  void focusOutEvent(QFocusEvent* Event) override {
    FWheelRest = 0;
    QComboBox::focusOutEvent(Event);
  }

 private:
  int FWheelRest = 0;  // eighths of a degree short of a whole notch
};

}  // namespace

SMT_REGISTER_KIND(TComboBox,
                  {// Row height is the toolkit's, from the font.
                   {"ItemHeight", [](TComponent&, const TDesignValue& V) { ToInt(V); }},
                   ListPropertyOf<&TComboBox::Items>("Items"),
                   PropertyOf<&TComboBox::SetItemIndex, ToInt>("ItemIndex"),
                   PropertyOf<&TComboBox::SetText>("Text")},
                  {EventOf<&TComboBox::OnClick>("OnClick")});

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
  QLineEdit* Field = Box->lineEdit();
  Field->setMaxLength(std::numeric_limits<int>::max());
  GuardPaste(Field);
  // Keys reach the field through the list, which hands them on directly.
  GuardPaste(Box);
  // Typed text is not completed into an item, and neither Return nor leaving
  // the field makes the toolkit choose the item whose text was typed.
  Box->setCompleter(nullptr);
  QObject::disconnect(Field, &QLineEdit::returnPressed, Box, nullptr);
  QObject::disconnect(Field, &QLineEdit::editingFinished, Box, nullptr);
  // Enter in the text field must not add what was typed to the list.
  Box->setInsertPolicy(QComboBox::NoInsert);
  Box->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(Box, &QComboBox::activated, Box,
                   [this, Box](int) { DispatchWidgetEvent(Box, OnClick, this); });
  FPeer->Widget = Box;
  WidgetAttached();
}

TComboBox::~TComboBox() {
  DestroyWidget();
}

int TComboBox::ItemIndex() const {
  auto* Box = WidgetAs<TQtComboBox>(*this);
  if (Box == nullptr) {
    return -1;
  }
  // The item stays chosen only while the field shows its text.
  const int Index = Box->currentIndex();
  return Index >= 0 && Box->currentText() == Box->itemText(Index) ? Index : -1;
}

void TComboBox::SetItemIndex(int Index) {
  auto* Box = WidgetAs<TQtComboBox>(*this);
  if (Box == nullptr) {
    return;
  }
  Box->setCurrentIndex(Index < Box->count() ? Index : -1);
  // Choosing an item shows its text even when the index did not change.
  Box->setEditText(Box->currentIndex() >= 0 ? Box->itemText(Box->currentIndex()) : QString());
}

std::string TComboBox::Text() const {
  auto* Box = WidgetAs<TQtComboBox>(*this);
  return Box != nullptr ? FromQt(Box->currentText()) : std::string();
}

void TComboBox::SetText(const std::string& Text) {
  if (auto* Box = WidgetAs<TQtComboBox>(*this)) {
    Box->setEditText(ToQt(Text));
  }
}
