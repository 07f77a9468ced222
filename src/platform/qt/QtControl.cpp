// What the Qt drivers of every kind of control do alike.
#include <QLineEdit>

#include "ControlsQt.h"
#include "QtDispatch.h"

namespace Smt {

TQtWidgetHolder::TQtWidgetHolder(QWidget* Widget) : FWidget(Widget) {
  // Closing the window then only hides it; its deletion is left to DestroyWidget.
  Widget->setAttribute(Qt::WA_DeleteOnClose, false);
}

TQtWidgetHolder::~TQtWidgetHolder() {
  DestroyWidget();
}

void TQtWidgetHolder::DestroyWidget() {
  QWidget* Widget = FWidget.data();
  // Cleared before the deletion, so a second call, such as the destructor's after the memo
  // driver's own, passes null and does nothing, and a widget whose deletion is put off is no
  // longer reached from here.
  FWidget.clear();
  DeleteQtObject(Widget);
}

void TQtWidgetHolder::SetWidgetBounds(int Left, int Top, int Width, int Height) {
  if (QWidget* Widget = FWidget.data()) {
    Widget->setGeometry(Left, Top, Width, Height);
  }
}

void TQtWidgetHolder::SetWidgetVisible(bool Visible) {
  if (QWidget* Widget = FWidget.data()) {
    Widget->setVisible(Visible);
  }
}

// Gives true only once the widget stands in the parent's widget. If the parent has no widget, the
// old placement stays and the result is false.
bool TQtWidgetHolder::PlaceIn(TControlDriver* Parent) {
  QWidget* Widget = FWidget.data();
  if (Widget == nullptr) {
    return false;
  }
  if (Parent == nullptr) {
    Widget->hide();
    Widget->setParent(nullptr);
    return false;
  }
  QWidget* ParentWidget = WidgetOf(*Parent);
  if (ParentWidget == nullptr) {
    return false;
  }
  // Qt hides a widget when its parent changes, so it has to be shown again afterwards.
  Widget->setParent(ParentWidget);
  return true;
}

std::string TQtWidgetHolder::WidgetAccessibleName() const {
  QWidget* Widget = FWidget.data();
  return Widget != nullptr ? FromQt(Widget->accessibleName()) : std::string();
}

void TQtWidgetHolder::SetWidgetAccessibleName(const std::string& Name) {
  if (QWidget* Widget = FWidget.data()) {
    Widget->setAccessibleName(ToQt(Name));
    // An editable list takes the focus in its text field, which is what a
    // screen reader then announces.
    for (auto* Field : Widget->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
      Field->setAccessibleName(ToQt(Name));
    }
  }
}

bool TQtWidgetHolder::WidgetTakesTabFocus() const {
  QWidget* Widget = FWidget.data();
  // Tests the Tab bit alone: Qt::StrongFocus contains it, Qt::ClickFocus does not.
  return Widget != nullptr && (Widget->focusPolicy() & Qt::TabFocus);
}

// Puts this widget right after Previous in the Tab order; if either widget is gone, the order
// stays as it was.
void TQtWidgetHolder::WidgetFollows(TControlDriver& Previous) {
  QWidget* Before = WidgetOf(Previous);
  if (QWidget* Widget = FWidget.data(); Widget != nullptr && Before != nullptr) {
    QWidget::setTabOrder(Before, Widget);
  }
}

QWidget* WidgetOf(const TControlDriver& Driver) {
  // Every driver of this backend holds a widget.
  const auto* Holder = dynamic_cast<const TQtWidgetHolder*>(&Driver);
  return Holder != nullptr ? Holder->Widget() : nullptr;
}

// Null when the control has no driver or the driver has no widget; ShowError then opens its box
// without a parent.
QWidget* WidgetOf(const TControl& Control) {
  const TControlDriver* Driver = DriverOf(Control);
  return Driver != nullptr ? WidgetOf(*Driver) : nullptr;
}

}  // namespace Smt
