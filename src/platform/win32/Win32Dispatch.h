// Dispatching a handler for a message of a window, and the scope that keeps
// the window alive meanwhile.
#pragma once

#include <windows.h>

#include "Classes.h"
#include "Dispatch.h"

namespace Smt {

// Open while a handler for one of Window's messages runs. Destroying Window,
// or a parent it stands in, then only hides it and destroys it once the
// message is handled, since the system is still inside Window's procedure.
// Scopes nest (a modal box inside a handler may dispatch the same window
// again) and live on the stack of the thread that dispatches.
class TDispatchScope {
 public:
  explicit TDispatchScope(HWND Window);
  ~TDispatchScope();
  TDispatchScope(const TDispatchScope&) = delete;
  TDispatchScope& operator=(const TDispatchScope&) = delete;

  // Whether Window, or one of its children at any depth, is being dispatched
  // on this thread.
  static bool Covers(HWND Window);

 private:
  HWND FWindow;
  TDispatchScope* FOuter;
};

// Dispatches Handler for a message of Window (a control's, a timer's) inside
// a scope for Window.
void DispatchWindowEvent(HWND Window, const TNotifyEvent& Handler, TObject* Sender);

// Destroys a window now, or once the message being dispatched for it is
// handled.
void DestroyWin32Window(HWND Window);

}  // namespace Smt
