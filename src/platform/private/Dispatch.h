// The one way a handler is called (clicks, combo choices, timer ticks), and
// how what escapes it is reported.
#pragma once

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

}  // namespace Smt
