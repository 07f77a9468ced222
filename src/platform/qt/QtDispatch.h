// Dispatching a handler for an event of a Qt object, and the scope that keeps
// the object alive meanwhile.
#pragma once

#include <QPointer>

#include "Classes.h"
#include "Dispatch.h"

namespace Smt {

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

}  // namespace Smt
