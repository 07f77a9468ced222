// Input as a person gives it, delivered the way the windowing system hands it
// to the toolkit: a click or a wheel turn goes to the window at a point and
// reaches whatever lies under it; a key goes to the window and reaches the
// widget with the keyboard focus, or the open drop-down.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include "ControlsQt.h"
#include "StdCtrls.h"
#include "support/QtLoop.h"

namespace input {

// One notch of an ordinary mouse wheel.
constexpr int kNotch = 120;

inline QWindow* WindowOf(QWidget* Widget) {
  return Widget->window()->windowHandle();
}

inline QPoint InWindow(QWidget* Widget, QPoint Local) {
  return Widget->mapTo(Widget->window(), Local);
}

inline void Click(QWidget* Widget, QPoint Local, Qt::MouseButton Button = Qt::LeftButton) {
  QTest::mouseClick(WindowOf(Widget), Button, {}, InWindow(Widget, Local));
}
inline void Click(QWidget* Widget) {
  Click(Widget, Widget->rect().center());
}
inline void DoubleClick(QWidget* Widget) {
  QTest::mouseDClick(WindowOf(Widget), Qt::LeftButton, {},
                     InWindow(Widget, Widget->rect().center()));
}

// A turn of Delta eighths of a degree (positive: away from the user) with the
// pointer over the widget's centre.
inline void Wheel(QWidget* Widget, int Delta) {
  QWindow* Window = WindowOf(Widget);
  const QPoint At = InWindow(Widget, Widget->rect().center());
  QWheelEvent Event(At, Window->mapToGlobal(At), QPoint(), QPoint(0, Delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  // As the platform delivers it: sendEvent would mark it synthesized, and
  // a synthesized wheel event does not pass on to the parent widgets.
  QSpontaneKeyEvent::setSpontaneous(&Event);
  QCoreApplication::instance()->notify(Window, &Event);
}

inline QWindow* KeyWindow() {
  QWidget* Popup = QApplication::activePopupWidget();
  QWidget* Active = Popup != nullptr ? Popup : QApplication::activeWindow();
  return Active != nullptr ? Active->windowHandle() : nullptr;
}

inline void Key(Qt::Key Code, Qt::KeyboardModifiers Modifiers = {}) {
  QTest::keyClick(KeyWindow(), Code, Modifiers);
}

// A key held down: its press, Repeats automatic repeats (each a release and a
// press marked as repeated, as the X server's are), then its release.
inline void HeldKey(Qt::Key Code, int Repeats, const QString& Text = {}) {
  QWindow* Window = KeyWindow();
  QTest::simulateEvent(Window, true, Code, {}, Text, false);
  for (int I = 0; I < Repeats; ++I) {
    QTest::simulateEvent(Window, false, Code, {}, Text, true);
    QTest::simulateEvent(Window, true, Code, {}, Text, true);
  }
  QTest::simulateEvent(Window, false, Code, {}, Text, false);
}

// Each character as one key press carrying its text.
inline void Type(const QString& Text) {
  for (const QChar C : Text) {
    const auto Code = static_cast<Qt::Key>(C.toUpper().unicode());
    QTest::sendKeyEvent(QTest::Click, KeyWindow(), Code, QString(C), {});
  }
}

inline void Paste(const QString& Text) {
  QGuiApplication::clipboard()->setText(Text);
  Key(Qt::Key_V, Qt::ControlModifier);
}

// The parts of an interval list a pointer can hit.
inline QWidget* Field(TComboBox* List) {
  return Smt::WidgetAs<QComboBox>(*List)->lineEdit();
}
inline QPoint ArrowCentre(TComboBox* List) {
  auto* Box = Smt::WidgetAs<QComboBox>(*List);
  QStyleOptionComboBox Option;
  Option.initFrom(Box);
  Option.editable = true;
  Option.subControls = QStyle::SC_All;
  return Box->style()
      ->subControlRect(QStyle::CC_ComboBox, &Option, QStyle::SC_ComboBoxArrow, Box)
      .center();
}

inline QAbstractItemView* DropDown(TComboBox* List) {
  return Smt::WidgetAs<QComboBox>(*List)->view();
}
inline bool DropDownOpen(TComboBox* List) {
  return DropDown(List)->isVisible();
}
inline bool AwaitDropDown(TComboBox* List, bool Open) {
  return LoopUntil([&] { return DropDownOpen(List) == Open; });
}

// Clicks an item of the open drop-down. The drop-down takes a release only
// some time after it opened, as it would otherwise take the release of the
// press that opened it; a person's next click comes later than that.
inline void ClickItem(TComboBox* List, int Index) {
  QAbstractItemView* View = DropDown(List);
  const QRect Item = View->visualRect(View->model()->index(Index, 0));
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  Click(View->viewport(), Item.center());
}

}  // namespace input
