// The application's desktop side on Win32: the message loop with the dialog
// manager, the Synchronize queue's wake-up, the end of the session, and the
// error box.
#include <windows.h>

#include <commctrl.h>

#include "Forms.h"
#include "SyncQueue.h"
#include "Win32Backend.h"
#include "Win32Control.h"

namespace Smt {

namespace {

constexpr wchar_t kApplicationClass[] = L"SmtApplication";
constexpr UINT kWake = WM_APP + 2;
constexpr UINT kQuit = WM_APP + 3;

// The hidden window that hears what is meant for the program rather than a
// window: the queue's wake-up and the end of the session.
class TWin32Application final : public TApplicationDriver {
 public:
  TWin32Application(TApplication& App, const std::string& Title);
  ~TWin32Application() override;
  TWin32Application(const TWin32Application&) = delete;
  TWin32Application& operator=(const TWin32Application&) = delete;

  void Run() override;
  // Behind what already waits; a quit flag alone would not wake a loop that
  // sleeps after handling a sent message (the close box's WM_CLOSE).
  void Quit() override { ::PostMessageW(FWindow, kQuit, 0, 0); }
  void ProcessMessages() override {
    MSG Message;
    while (::PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) {
      if (Message.message == WM_QUIT) {
        // Run still has to see it.
        ::PostQuitMessage(static_cast<int>(Message.wParam));
        return;
      }
      Handle(Message);
    }
  }
  void ShowError(const std::string& Title, const std::string& Text, TForm* Owner) override {
    const HWND Parent = Owner != nullptr ? WindowOf(*Owner) : nullptr;
    ::MessageBoxW(Parent != nullptr && ::IsWindowVisible(Parent) ? Parent : nullptr,
                  ToWide(Text).c_str(), ToWide(Title).c_str(), MB_OK | MB_ICONERROR);
  }

 private:
  static LRESULT CALLBACK Proc(HWND Window, UINT Message, WPARAM W, LPARAM L);
  static void CALLBACK WakeArrived(void* Window, BOOLEAN TimedOut);
  void WatchWake();
  static void Handle(MSG& Message);

  TApplication& FApp;
  HWND FWindow = nullptr;
  HANDLE FWakeWait = nullptr;
};

TWin32Application::TWin32Application(TApplication& App, const std::string& /*Title*/) : FApp(App) {
  // Per-monitor scaling also comes from the manifest; a program without one
  // (a test) asks here.
  ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  INITCOMMONCONTROLSEX Controls = {sizeof(Controls), ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&Controls);
  WNDCLASSEXW Class = {};
  Class.cbSize = sizeof(Class);
  Class.lpfnWndProc = Proc;
  Class.hInstance = ModuleInstance();
  Class.lpszClassName = kApplicationClass;
  ::RegisterClassExW(&Class);
  // Top-level, though hidden: only such windows hear of the session's end.
  FWindow = ::CreateWindowExW(WS_EX_TOOLWINDOW, kApplicationClass, L"", WS_POPUP, 0, 0, 0, 0,
                              nullptr, nullptr, ModuleInstance(), nullptr);
  ::SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  WatchWake();
}

TWin32Application::~TWin32Application() {
  if (FWakeWait != nullptr) {
    // Waits for a callback under way, so none posts to a window that is gone.
    ::UnregisterWaitEx(FWakeWait, INVALID_HANDLE_VALUE);
  }
  ::SetWindowLongPtrW(FWindow, GWLP_USERDATA, 0);
  ::DestroyWindow(FWindow);
}

// The queue's event wakes a waiting thread of the system's pool, which posts
// a message: every loop hands it on, the modal ones of message boxes and of
// moving a window included.
void TWin32Application::WatchWake() {
  if (FWakeWait != nullptr) {
    ::UnregisterWaitEx(FWakeWait, nullptr);
    FWakeWait = nullptr;
  }
  const auto Event = reinterpret_cast<HANDLE>(TSyncQueue::Instance().WakeHandle());
  ::RegisterWaitForSingleObject(&FWakeWait, Event, WakeArrived, FWindow, INFINITE,
                                WT_EXECUTEONLYONCE | WT_EXECUTEINWAITTHREAD);
}

void CALLBACK TWin32Application::WakeArrived(void* Window, BOOLEAN /*TimedOut*/) {
  ::PostMessageW(static_cast<HWND>(Window), kWake, 0, 0);
}

LRESULT CALLBACK TWin32Application::Proc(HWND Window, UINT Message, WPARAM W, LPARAM L) {
  auto* Self = reinterpret_cast<TWin32Application*>(::GetWindowLongPtrW(Window, GWLP_USERDATA));
  if (Self == nullptr) {
    return ::DefWindowProcW(Window, Message, W, L);
  }
  switch (Message) {
    case kWake: {
      TSyncQueue& Queue = TSyncQueue::Instance();
      Queue.AcknowledgeWake();
      Self->WatchWake();
      Queue.RunPending();
      return 0;
    }
    case kQuit:
      ::PostQuitMessage(0);
      return 0;
    case WM_CLOSE:
      // Sent to every top-level window of the program when it is asked to
      // close from outside (taskkill); the main form's answers for it, and
      // this window must live on to end the loop.
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      // As the main form's close box; the loop then ends with code 0.
      if (W != FALSE) {
        EndRequested(Self->FApp);
      }
      return 0;
    default:
      return ::DefWindowProcW(Window, Message, W, L);
  }
}

// Tab, the arrow keys among buttons and Enter reach the dialog manager of
// the form the message is for.
void TWin32Application::Handle(MSG& Message) {
  const HWND Root = Message.hwnd != nullptr ? ::GetAncestor(Message.hwnd, GA_ROOT) : nullptr;
  if (Root != nullptr && TWin32WindowHolder::Of(Root) != nullptr &&
      ::IsDialogMessageW(Root, &Message)) {
    return;
  }
  ::TranslateMessage(&Message);
  ::DispatchMessageW(&Message);
}

void TWin32Application::Run() {
  TSyncQueue& Queue = TSyncQueue::Instance();
  for (;;) {
    MSG Message;
    while (::PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) {
      if (Message.message == WM_QUIT) {
        return;
      }
      Handle(Message);
    }
    // Requests queued while a handler ran are taken before the loop sleeps.
    Queue.RunPending();
    ::MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

}  // namespace

std::unique_ptr<TApplicationDriver> NewWin32Application(TApplication& App,
                                                        const std::string& Title) {
  return std::make_unique<TWin32Application>(App, Title);
}

}  // namespace Smt
