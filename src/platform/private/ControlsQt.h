// The Qt side of a control. Only the platform's .cpp files include this.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>

#include "Classes.h"
#include "Controls.h"

struct TWidgetPeer {
  // Qt deletes child widgets with their parent, so the control may outlive
  // its widget.
  QPointer<QWidget> Widget;
};

TWidgetPeer& PeerOf(const TControl& Control);

inline QWidget* WidgetOf(const TControl& Control) {
  return PeerOf(Control).Widget.data();
}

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

// Open while a handler for one of Object's events runs. Deleting Object, or a
// parent it stands in, then only hides it and schedules its deletion, since
// the toolkit is still inside Object's event. Scopes nest (a modal box inside
// a handler may dispatch the same object again) and live on the stack of the
// thread that dispatches.
class TDispatchScope {
 public:
  explicit TDispatchScope(QObject* Object);
  ~TDispatchScope();
  TDispatchScope(const TDispatchScope&) = delete;
  TDispatchScope& operator=(const TDispatchScope&) = delete;

  // Whether Object, or one of its children at any depth, is being dispatched
  // on this thread.
  static bool Covers(const QObject* Object);

 private:
  QPointer<QObject> FObject;  // the handler may delete it by other means
  TDispatchScope* FOuter;
};

// Dispatches Handler for an event of Object (a control's widget, a timer's
// peer) inside a scope for Object.
void DispatchWidgetEvent(QObject* Object, const TNotifyEvent& Handler, TObject* Sender);

// Deletes an object now, or later if one of its events is being dispatched.
void DeleteQtObject(QObject* Object);

// Makes forms and editable lists known to screen readers as what they are.
void InstallAccessibleControls();
