// Input as a person gives it, through the system's input queue (SendInput):
// a click or a wheel turn at a point of the screen reaches the window under
// it, a key the window with the keyboard focus. Under wine it becomes real
// X input on the test run's display.
#pragma once

#include <windows.h>

#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <vector>

namespace win_input {

// One notch of an ordinary mouse wheel.
constexpr int kNotch = WHEEL_DELTA;

inline bool Send(std::vector<INPUT> Inputs) {
  return ::SendInput(static_cast<UINT>(Inputs.size()), Inputs.data(), sizeof(INPUT)) ==
         Inputs.size();
}

inline POINT Centre(HWND Window) {
  RECT Box = {};
  ::GetWindowRect(Window, &Box);
  return {(Box.left + Box.right) / 2, (Box.top + Box.bottom) / 2};
}

inline INPUT Mouse(DWORD Flags, POINT At = {}, DWORD Data = 0) {
  INPUT In = {};
  In.type = INPUT_MOUSE;
  In.mi.dwFlags = Flags;
  In.mi.mouseData = Data;
  if ((Flags & MOUSEEVENTF_ABSOLUTE) != 0) {
    // Absolute moves are in 65536ths of the primary screen.
    In.mi.dx = ::MulDiv(At.x, 65536, ::GetSystemMetrics(SM_CXSCREEN)) + 1;
    In.mi.dy = ::MulDiv(At.y, 65536, ::GetSystemMetrics(SM_CYSCREEN)) + 1;
  }
  return In;
}

inline INPUT KeyInput(WORD Vk, bool Down) {
  INPUT In = {};
  In.type = INPUT_KEYBOARD;
  In.ki.wVk = Vk;
  In.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(Vk, MAPVK_VK_TO_VSC));
  In.ki.dwFlags = Down ? 0 : KEYEVENTF_KEYUP;
  return In;
}

inline bool MoveTo(POINT At) {
  return Send({Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, At)});
}

inline bool ClickAt(POINT At) {
  return Send({Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, At), Mouse(MOUSEEVENTF_LEFTDOWN),
               Mouse(MOUSEEVENTF_LEFTUP)});
}

// A left click at the centre of the window's screen rectangle.
inline bool Click(HWND Window) {
  return ClickAt(Centre(Window));
}

// A turn of Delta (positive: away from the user) with the pointer over the
// window's centre.
inline bool Wheel(HWND Window, int Delta) {
  return Send({Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, Centre(Window)),
               Mouse(MOUSEEVENTF_WHEEL, {}, static_cast<DWORD>(Delta))});
}

// Presses Vk with the Modifiers held, then lets them all go.
inline bool Key(WORD Vk, std::initializer_list<WORD> Modifiers = {}) {
  std::vector<INPUT> Inputs;
  for (WORD M : Modifiers) {
    Inputs.push_back(KeyInput(M, true));
  }
  Inputs.push_back(KeyInput(Vk, true));
  Inputs.push_back(KeyInput(Vk, false));
  for (auto M = std::rbegin(Modifiers); M != std::rend(Modifiers); ++M) {
    Inputs.push_back(KeyInput(*M, false));
  }
  return Send(Inputs);
}

// Each character (digits and letters) as the key that types it.
inline bool Type(std::string_view Text) {
  std::vector<INPUT> Inputs;
  for (char C : Text) {
    const WORD Vk = static_cast<WORD>(C >= 'a' && C <= 'z' ? C - 'a' + 'A' : C);
    Inputs.push_back(KeyInput(Vk, true));
    Inputs.push_back(KeyInput(Vk, false));
  }
  return Send(Inputs);
}

// The clipboard holds Text, or nothing at all when Text is null.
inline bool SetClipboard(const wchar_t* Text) {
  if (!::OpenClipboard(nullptr)) {
    return false;
  }
  bool Done = ::EmptyClipboard() != FALSE;
  if (Done && Text != nullptr) {
    const std::size_t Bytes = (std::wstring_view(Text).size() + 1) * sizeof(wchar_t);
    HGLOBAL Memory = ::GlobalAlloc(GMEM_MOVEABLE, Bytes);
    Done = Memory != nullptr;
    if (Done) {
      std::memcpy(::GlobalLock(Memory), Text, Bytes);
      ::GlobalUnlock(Memory);
      Done = ::SetClipboardData(CF_UNICODETEXT, Memory) != nullptr;
    }
  }
  ::CloseClipboard();
  return Done;
}

}  // namespace win_input
