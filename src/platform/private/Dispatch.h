// The one way a handler is called (clicks, combo choices, timer ticks).
#pragma once

#include "Classes.h"

// Calls Handler(Sender) if it is set. Whatever escapes it is shown in the
// application's error box and goes no further. Sender is not touched after
// the handler returns, since a handler may destroy what raised it.
void DispatchEvent(const TNotifyEvent& Handler, TObject* Sender);
