// The window tests' loop on Win32: the application's own message handling
// until a condition holds, and the modal error box answered with OK.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

#include "Forms.h"
#include "SyncQueue.h"
#include "Win32Control.h"
#include "support/win32/SendInputs.h"

// Returns whether Done became true within Limit, handling messages meanwhile
// as the application's loop does (the dialog manager's keys included).
inline bool LoopUntil(const std::function<bool()>& Done,
                      std::chrono::milliseconds Limit = std::chrono::seconds(20)) {
  const auto End = std::chrono::steady_clock::now() + Limit;
  while (!Done()) {
    if (std::chrono::steady_clock::now() >= End) {
      return false;
    }
    Application->ProcessMessages();
    TSyncQueue& Queue = TSyncQueue::Instance();
    Queue.RunPending();
    // The queue's own event wakes this wait at once; the application's
    // loop hears of it a step later, through a posted message. What Done
    // reads of a thread (its suspension) wakes nothing, so it is looked at
    // again each millisecond.
    const auto Wake = reinterpret_cast<HANDLE>(Queue.WakeHandle());
    ::MsgWaitForMultipleObjectsEx(1, &Wake, 1, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
  return true;
}

// A window destroyed inside its own message goes by a posted message.
inline void FlushDeferredDeletes() {
  Application->ProcessMessages();
}

inline void ProcessWaitingEvents() {
  Application->ProcessMessages();
}

namespace win_input {

// A key the windows do nothing with: once this thread takes it from its
// queue, all input sent before it has been handled.
constexpr WORD kSentinelKey = VK_F24;

inline int& SentinelsTaken() {
  static int Taken = 0;
  return Taken;
}

inline LRESULT CALLBACK SentinelHook(int Code, WPARAM W, LPARAM L) {
  const bool Released = (static_cast<DWORD>(L) & 0x80000000u) != 0;
  if (Code == HC_ACTION && W == kSentinelKey && Released) {
    ++SentinelsTaken();
  }
  return ::CallNextHookEx(nullptr, Code, W, L);
}

// Waits, handling messages, until everything sent so far has been handled,
// a modal box it opened included.
inline bool AwaitInputHandled() {
  static const HHOOK Hook =
      ::SetWindowsHookExW(WH_KEYBOARD, SentinelHook, nullptr, ::GetCurrentThreadId());
  const int Before = SentinelsTaken();
  return Hook != nullptr && Key(kSentinelKey) &&
         LoopUntil([Before] { return SentinelsTaken() > Before; });
}

}  // namespace win_input

// Returns once the click has been handled, as a click in Qt's tests does.
inline void ClickControl(TControl* Control) {
  // The pointer first comes to rest over the control, so that the press
  // lands where it is meant to.
  const POINT At = win_input::Centre(Smt::WindowOf(*Control));
  win_input::MoveTo(At);
  LoopUntil([At] {
    POINT Now = {};
    return ::GetCursorPos(&Now) && Now.x == At.x && Now.y == At.y;
  });
  win_input::Send({win_input::Mouse(MOUSEEVENTF_LEFTDOWN), win_input::Mouse(MOUSEEVENTF_LEFTUP)});
  win_input::AwaitInputHandled();
}

// Whether the control's window came on screen, in the active window.
inline bool AwaitShown(TControl* Control) {
  const HWND Window = Smt::WindowOf(*Control);
  return Window != nullptr && LoopUntil([Window] {
           return ::IsWindowVisible(Window) &&
                  ::GetForegroundWindow() == ::GetAncestor(Window, GA_ROOT);
         });
}

// What a modal error box showed before the closer pressed its OK button.
struct TSeenBox {
  bool Seen = false;
  std::string Caption;
  std::string Text;
  UINT Icon = 0;  // MB_ICONERROR and its kin; 0 for none known
  int ButtonCount = 0;
};

// Watches, from a thread timer that the box's own modal loop dispatches,
// for a message box of this thread while it lives, and answers it with OK.
class TModalCloser {
 public:
  TModalCloser() {
    GCurrent = this;
    FTimer = ::SetTimer(nullptr, 0, 5, &TModalCloser::Tick);
  }
  ~TModalCloser() {
    ::KillTimer(nullptr, FTimer);
    GCurrent = nullptr;
  }
  TModalCloser(const TModalCloser&) = delete;
  TModalCloser& operator=(const TModalCloser&) = delete;

  const TSeenBox& Box() const { return FBox; }
  int Count() const { return FCount; }

  // The visible dialog-class window of this thread, or null.
  static HWND FindBox() {
    HWND Found = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND Window, LPARAM Out) -> BOOL {
          wchar_t Class[16] = {};
          ::GetClassNameW(Window, Class, 16);
          if (std::wstring(Class) == L"#32770" && ::IsWindowVisible(Window)) {
            *reinterpret_cast<HWND*>(Out) = Window;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&Found));
    return Found;
  }

 private:
  // The message box's own id for its text.
  static constexpr int kTextId = 0xFFFF;

  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (GCurrent != nullptr) {
      GCurrent->Poll();
    }
  }

  static std::string TextOf(HWND Window) {
    std::wstring Text(static_cast<std::size_t>(::GetWindowTextLengthW(Window)) + 1, L'\0');
    Text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(Window, Text.data(), static_cast<int>(Text.size()))));
    return Smt::FromWide(Text);
  }

  static UINT IconOf(HWND Box) {
    // The box's one icon static, whatever its id.
    HICON Shown = nullptr;
    for (HWND Child = ::GetWindow(Box, GW_CHILD); Child != nullptr;
         Child = ::GetWindow(Child, GW_HWNDNEXT)) {
      if ((::GetWindowLongW(Child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
          IsClass(Child, L"Static")) {
        Shown = reinterpret_cast<HICON>(::SendMessageW(Child, STM_GETICON, 0, 0));
      }
    }
    const struct {
      LPCWSTR Id;
      UINT Flag;
    } kIcons[] = {{IDI_HAND, MB_ICONERROR},
                  {IDI_EXCLAMATION, MB_ICONWARNING},
                  {IDI_ASTERISK, MB_ICONINFORMATION},
                  {IDI_QUESTION, MB_ICONQUESTION}};
    for (const auto& Icon : kIcons) {
      if (Shown != nullptr && Shown == ::LoadIconW(nullptr, Icon.Id)) {
        return Icon.Flag;
      }
    }
    return 0;
  }

  static bool IsClass(HWND Window, const wchar_t* Name) {
    wchar_t Class[16] = {};
    ::GetClassNameW(Window, Class, 16);
    return _wcsicmp(Class, Name) == 0;
  }

  static int ButtonsOf(HWND Box) {
    int Count = 0;
    for (HWND Child = ::GetWindow(Box, GW_CHILD); Child != nullptr;
         Child = ::GetWindow(Child, GW_HWNDNEXT)) {
      Count += IsClass(Child, L"Button") && ::IsWindowVisible(Child) ? 1 : 0;
    }
    return Count;
  }

  void Poll() {
    const HWND Box = FindBox();
    if (Box == nullptr) {
      FAnswered = nullptr;
    }
    // A box answered already may linger a tick before it goes.
    if (Box == nullptr || Box == FAnswered) {
      return;
    }
    FAnswered = Box;
    ++FCount;
    FBox.Seen = true;
    FBox.Caption = TextOf(Box);
    FBox.Text = TextOf(::GetDlgItem(Box, kTextId));
    FBox.Icon = IconOf(Box);
    FBox.ButtonCount = ButtonsOf(Box);
    // As the OK button tells its dialog when pressed.
    ::PostMessageW(Box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(Box, IDOK)));
  }

  static inline TModalCloser* GCurrent = nullptr;
  UINT_PTR FTimer = 0;
  HWND FAnswered = nullptr;
  TSeenBox FBox;
  int FCount = 0;
};
