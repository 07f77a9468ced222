// The editable drop-down list on a Qt combo box.
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWheelEvent>
#include <limits>

#include "ControlsQt.h"
#include "PasteGuard.h"
#include "QtBackend.h"
#include "QtDispatch.h"
#include "StdCtrls.h"

namespace Smt {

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

class TQtComboDriver final : public TQtControl<TComboBoxDriver> {
 public:
  explicit TQtComboDriver(TComboBox& Owner) : TQtControl(new TQtComboBox) {
    TQtComboBox* Box = this->Box();
    Box->setEditable(true);
    QLineEdit* Field = Box->lineEdit();
    Field->setMaxLength(std::numeric_limits<int>::max());
    GuardPaste(Field);
    // Keys reach the field through the list, which hands them on directly.
    GuardPaste(Box);
    // Typed text is not completed into an item, and neither Return nor
    // leaving the field makes the toolkit choose the item whose text was
    // typed.
    Box->setCompleter(nullptr);
    QObject::disconnect(Field, &QLineEdit::returnPressed, Box, nullptr);
    QObject::disconnect(Field, &QLineEdit::editingFinished, Box, nullptr);
    // Enter in the text field must not add what was typed to the list.
    Box->setInsertPolicy(QComboBox::NoInsert);
    Box->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(Box, &QComboBox::activated, Box,
                     [&Owner, Box](int) { DispatchWidgetEvent(Box, Owner.OnClick, &Owner); });
  }

  void AddItem(const std::string& Item) override {
    TQtComboBox* Box = this->Box();
    if (Box == nullptr) {
      return;
    }
    // Qt chooses the first item added to an empty list; the list's choice
    // stays with the program.
    const int Before = Box->currentIndex();
    const QString Text = Box->currentText();
    Box->addItem(ToQt(Item));
    if (Before < 0 && Box->currentIndex() >= 0) {
      Box->setCurrentIndex(-1);
      Box->setEditText(Text);
    }
  }
  void ClearItems() override {
    if (TQtComboBox* Box = this->Box()) {
      Box->clear();
    }
  }
  int ItemCount() const override {
    TQtComboBox* Box = this->Box();
    return Box != nullptr ? Box->count() : 0;
  }
  std::string ItemText(int Index) const override {
    TQtComboBox* Box = this->Box();
    return Box != nullptr ? FromQt(Box->itemText(Index)) : std::string();
  }
  int CurrentIndex() const override {
    TQtComboBox* Box = this->Box();
    return Box != nullptr ? Box->currentIndex() : -1;
  }
  void SetCurrentIndex(int Index) override {
    if (TQtComboBox* Box = this->Box()) {
      Box->setCurrentIndex(Index);
    }
  }
  std::string Text() const override {
    TQtComboBox* Box = this->Box();
    return Box != nullptr ? FromQt(Box->currentText()) : std::string();
  }
  void SetText(const std::string& Text) override {
    if (TQtComboBox* Box = this->Box()) {
      Box->setEditText(ToQt(Text));
    }
  }

 private:
  TQtComboBox* Box() const { return static_cast<TQtComboBox*>(Widget()); }
};

}  // namespace

std::unique_ptr<TComboBoxDriver> NewQtComboBox(TComboBox& Combo) {
  return std::make_unique<TQtComboDriver>(Combo);
}

}  // namespace Smt
