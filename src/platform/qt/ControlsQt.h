// The Qt side of the controls: each control's driver holds one widget. Only
// the Qt backend's files, and tests that reach a control's widget, include
// this.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>

#include "Controls.h"
#include "Drivers.h"

namespace Smt {

// The widget a Qt driver holds. Qt deletes child widgets with their parent,
// so the control, and its driver, may outlive it.
class TQtWidgetHolder {
 public:
  QWidget* Widget() const { return FWidget.data(); }

 protected:
  // Takes Widget over; the desktop does not delete it when it is closed.
  explicit TQtWidgetHolder(QWidget* Widget);
  // Deletes the widget now, or once the event being dispatched for it is
  // done.
  ~TQtWidgetHolder();
  TQtWidgetHolder(const TQtWidgetHolder&) = delete;
  TQtWidgetHolder& operator=(const TQtWidgetHolder&) = delete;
  // Deletes the widget before the rest of the driver goes, for a driver
  // whose members the widget's signals reach.
  void DestroyWidget();

  // What every kind of control does the same way.
  void SetWidgetBounds(int Left, int Top, int Width, int Height);
  void SetWidgetVisible(bool Visible);
  bool PlaceIn(TControlDriver* Parent);
  std::string WidgetAccessibleName() const;
  void SetWidgetAccessibleName(const std::string& Name);
  bool WidgetTakesTabFocus() const;
  void WidgetFollows(TControlDriver& Previous);

 private:
  QPointer<QWidget> FWidget;
};

// A driver of the Interface kind on a Qt widget.
template <class Interface>
class TQtControl : public Interface, public TQtWidgetHolder {
 public:
  explicit TQtControl(QWidget* Widget) : TQtWidgetHolder(Widget) {}

  void SetBounds(int Left, int Top, int Width, int Height) override {
    SetWidgetBounds(Left, Top, Width, Height);
  }
  void SetVisible(bool Visible) override { SetWidgetVisible(Visible); }
  bool SetParent(TControlDriver* Parent) override { return PlaceIn(Parent); }
  std::string AccessibleName() const override { return WidgetAccessibleName(); }
  void SetAccessibleName(const std::string& Name) override { SetWidgetAccessibleName(Name); }
  bool TakesTabFocus() const override { return WidgetTakesTabFocus(); }
  void FollowInTabOrder(TControlDriver& Previous) override { WidgetFollows(Previous); }
};

// The widget of a control's driver, or null once it is gone.
QWidget* WidgetOf(const TControl& Control);
QWidget* WidgetOf(const TControlDriver& Driver);

template <class W>
W* WidgetAs(const TControl& Control) {
  return static_cast<W*>(WidgetOf(Control));
}

inline QString ToQt(const std::string& Text) {
  return QString::fromUtf8(Text);
}
inline std::string FromQt(const QString& Text) {
  return Text.toUtf8().toStdString();
}

// Makes forms and editable lists known to screen readers as what they are.
void InstallAccessibleControls();

}  // namespace Smt
