// The timer's ticks as WM_TIMER messages of a small message-only window of
// its own.
#include "ExtCtrls.h"
#include "Win32Backend.h"
#include "Win32Dispatch.h"

// Tests link a definition of this to leave the system without timers; the
// program itself has none.
extern "C" int SmtSeamTimerStartError() __attribute__((weak));

namespace Smt {

namespace {

constexpr wchar_t kTimerClass[] = L"SmtTimer";

class TWin32Timer final : public TTimerDriver {
 public:
  explicit TWin32Timer(TTimer& Owner) : FOwner(Owner) {
    static const ATOM Class = [] {
      WNDCLASSEXW C = {};
      C.cbSize = sizeof(C);
      C.lpfnWndProc = TickProc;
      C.hInstance = ModuleInstance();
      C.lpszClassName = kTimerClass;
      return ::RegisterClassExW(&C);
    }();
    (void)Class;
    FWindow = ::CreateWindowExW(0, kTimerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                ModuleInstance(), nullptr);
    ::SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~TWin32Timer() override {
    Stop();
    ::SetWindowLongPtrW(FWindow, GWLP_USERDATA, 0);
    // A timer destroyed by its own handler goes once the tick is handled.
    DestroyWin32Window(FWindow);
  }
  TWin32Timer(const TWin32Timer&) = delete;
  TWin32Timer& operator=(const TWin32Timer&) = delete;

  bool Start(int Ms) override {
    Stop();
    if (FWindow == nullptr || (SmtSeamTimerStartError && SmtSeamTimerStartError() != 0)) {
      return false;
    }
    // A new id for each start: a tick of the last run that is still on its
    // way is known as stale.
    const UINT_PTR Id = FId == 0 ? 1 : FId + 1;
    if (::SetTimer(FWindow, Id, static_cast<UINT>(Ms), nullptr) == 0) {
      return false;
    }
    FId = Id;
    FRunning = true;
    return true;
  }

  void Stop() override {
    if (FRunning) {
      ::KillTimer(FWindow, FId);
      FRunning = false;
    }
  }

 private:
  // The system makes a WM_TIMER only when none of that timer waits, so at
  // most one tick waits, and none is made while one is handled.
  static LRESULT CALLBACK TickProc(HWND Window, UINT Message, WPARAM W, LPARAM L) {
    if (Message == WM_TIMER) {
      auto* Self = reinterpret_cast<TWin32Timer*>(::GetWindowLongPtrW(Window, GWLP_USERDATA));
      if (Self != nullptr && Self->FRunning && W == Self->FId) {
        DispatchWindowEvent(Window, Self->FOwner.OnTimer, &Self->FOwner);
      }
      return 0;
    }
    return ::DefWindowProcW(Window, Message, W, L);
  }

  TTimer& FOwner;
  HWND FWindow = nullptr;
  UINT_PTR FId = 0;
  bool FRunning = false;
};

}  // namespace

std::unique_ptr<TTimerDriver> NewWin32Timer(TTimer& Timer) {
  return std::make_unique<TWin32Timer>(Timer);
}

}  // namespace Smt
