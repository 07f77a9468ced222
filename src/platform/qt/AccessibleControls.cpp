// What a screen reader is told about a form, an editable list and a memo,
// where Qt's own account falls short. On Unix Qt names an editable list by its
// current text, so two interval lists would both be heard as "Стоп"; it gives a
// form, a plain top-level widget, no window role; and it reads a memo as the
// screen shows it (MemoAccessible.cpp).
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>

#include "ControlsQt.h"
#include "MemoAccessible.h"

namespace {

// The list is named by what it is for (its accessible name); the current item
// is its value, and the text of its text field.
class TAccessibleComboBox : public QAccessibleWidget {
 public:
  explicit TAccessibleComboBox(QComboBox* Box) : QAccessibleWidget(Box, QAccessible::ComboBox) {}

  QString text(QAccessible::Text Kind) const override {
    return Kind == QAccessible::Value ? Box()->currentText() : QAccessibleWidget::text(Kind);
  }

  // The drop-down's items, then the text field.
  int childCount() const override { return Box()->lineEdit() != nullptr ? 2 : 1; }

  QAccessibleInterface* child(int Index) const override {
    QObject* Child = nullptr;
    if (Index == 0) {
      Child = Box()->view();
    } else if (Index == 1) {
      Child = Box()->lineEdit();
    }
    return Child != nullptr ? QAccessible::queryAccessibleInterface(Child) : nullptr;
  }

  int indexOfChild(const QAccessibleInterface* Child) const override {
    for (int Index = 0; Index < childCount(); ++Index) {
      if (child(Index) == Child) {
        return Index;
      }
    }
    return -1;
  }

  QAccessible::State state() const override {
    QAccessible::State State = QAccessibleWidget::state();
    State.expandable = true;
    State.expanded = Box()->view()->isVisible();
    State.collapsed = !State.expanded;
    State.editable = Box()->isEditable();
    return State;
  }

  // Open or close the drop-down; step to the next or previous item as the
  // arrow keys do, which chooses it.
  QStringList actionNames() const override {
    return QStringList{showMenuAction(), increaseAction(), decreaseAction()} +
           QAccessibleWidget::actionNames();
  }

  void doAction(const QString& Name) override {
    if (Name == showMenuAction()) {
      if (Box()->view()->isVisible()) {
        Box()->hidePopup();
      } else {
        Box()->showPopup();
      }
    } else if (Name == increaseAction() || Name == decreaseAction()) {
      // The press alone: the list acts on it, and a release would reach the
      // text field's input method, which Qt's Wayland client dereferences
      // without a seat (a compositor with no keyboard).
      QKeyEvent Press(QEvent::KeyPress, Name == increaseAction() ? Qt::Key_Down : Qt::Key_Up,
                      Qt::NoModifier);
      QCoreApplication::sendEvent(Box(), &Press);
    } else {
      QAccessibleWidget::doAction(Name);
    }
  }

 private:
  QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* AccessibleControl(const QString& ClassName, QObject* Object) {
  if (ClassName == QLatin1String("QAbstractScrollArea")) {
    return Smt::AccessibleMemo(Object);
  }
  if (ClassName == QLatin1String("QComboBox")) {
    auto* Box = qobject_cast<QComboBox*>(Object);
    return Box != nullptr && Box->isEditable() ? new TAccessibleComboBox(Box) : nullptr;
  }
  // A form's widget is a plain top-level QWidget and a panel's a plain QFrame;
  // Qt's own widgets have classes of their own and keep Qt's account.
  auto* Widget = qobject_cast<QWidget*>(Object);
  if (Widget == nullptr) {
    return nullptr;
  }
  if (ClassName == QLatin1String("QWidget") && Widget->metaObject() == &QWidget::staticMetaObject &&
      Widget->isWindow()) {
    return new QAccessibleWidget(Widget, QAccessible::Window);
  }
  if (ClassName == QLatin1String("QFrame") && Widget->metaObject() == &QFrame::staticMetaObject) {
    return new QAccessibleWidget(Widget, QAccessible::Grouping);
  }
  return nullptr;
}

}  // namespace

void Smt::InstallAccessibleControls() {
  QAccessible::installFactory(AccessibleControl);
}
