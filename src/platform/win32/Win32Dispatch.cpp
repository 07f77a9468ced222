#include "Win32Dispatch.h"

#include "Win32Backend.h"

namespace Smt {

namespace {

// The innermost open scope of this thread; each scope links to the one it is
// nested in.
thread_local TDispatchScope* GInnermostScope = nullptr;

}  // namespace

TDispatchScope::TDispatchScope(HWND Window) : FWindow(Window), FOuter(GInnermostScope) {
  GInnermostScope = this;
}

TDispatchScope::~TDispatchScope() {
  GInnermostScope = FOuter;
}

bool TDispatchScope::Covers(HWND Window) {
  for (const TDispatchScope* Scope = GInnermostScope; Scope != nullptr; Scope = Scope->FOuter) {
    if (Scope->FWindow == Window || ::IsChild(Window, Scope->FWindow)) {
      return true;
    }
  }
  return false;
}

void DispatchWindowEvent(HWND Window, const TNotifyEvent& Handler, TObject* Sender) {
  const TDispatchScope Scope(Window);
  DispatchEvent(Handler, Sender);
}

void DestroyWin32Window(HWND Window) {
  if (Window == nullptr || !::IsWindow(Window)) {
    return;
  }
  if (TDispatchScope::Covers(Window)) {
    ::ShowWindow(Window, SW_HIDE);
    PostDeferredDestroy(Window);
  } else {
    ::DestroyWindow(Window);
  }
}

}  // namespace Smt
