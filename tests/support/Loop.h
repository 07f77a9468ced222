// The window tests' view of the running loop, whichever backend runs it:
//   LoopUntil(Done, Limit)   handles events until Done holds or Limit passes;
//   FlushDeferredDeletes()   ends what controls destroyed inside their events;
//   ProcessWaitingEvents()   handles what waits now, without sleeping;
//   ClickControl(Control)    a real left click at the control's centre;
//   AwaitShown(Control)      whether the control's window came on screen;
//   TModalCloser             answers each modal error box with OK and keeps
//                            its caption, text, icon and number of buttons.
#pragma once

#if defined(_WIN32)
#include "support/win32/Win32Loop.h"
#else
#include "support/QtLoop.h"
#endif
