// The one way a handler is called (clicks, combo choices, timer ticks), the
// scope that keeps what raised it alive meanwhile, and how what escapes it is
// reported.
#pragma once

#include <QPointer>
#include <functional>
#include <string>

#include "Classes.h"
#include "SysUtils.h"

namespace Smt {

// Calls Handler(Sender) if it is set. Whatever escapes it goes to the error
// sink and no further. Sender is not touched after the handler returns, since
// a handler may destroy what raised it.
void DispatchEvent(const TNotifyEvent& Handler, TObject* Sender);

// Where DispatchEvent reports what escaped a handler: the application installs
// its error box here while it stands. Without a sink (empty), the error box's
// text goes to stderr as one line. Main thread only.
using TErrorSink = std::function<void(const Exception&)>;
void SetErrorSink(TErrorSink Sink);

// The error box's text: the message, with a full stop added when its last
// character's code comes after '.'.
std::string ErrorBoxText(const std::string& Message);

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
