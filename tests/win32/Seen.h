// What a window shows, read back through the system: pictures to compare
// pixel by pixel, and whether a scroll bar is there.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

// What Draw draws into a Width x Height bitmap of its own: one colour per
// pixel (0x00RRGGBB), row by row from the top.
inline std::vector<DWORD> PictureOf(int Width, int Height, const std::function<void(HDC)>& Draw) {
  BITMAPINFO Info = {};
  Info.bmiHeader.biSize = sizeof Info.bmiHeader;
  Info.bmiHeader.biWidth = Width;
  Info.bmiHeader.biHeight = -Height;
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = 32;
  void* Bits = nullptr;
  HBITMAP Bitmap = ::CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  HDC Dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ Old = ::SelectObject(Dc, Bitmap);
  Draw(Dc);
  ::GdiFlush();
  const auto* Pixels = static_cast<const DWORD*>(Bits);
  std::vector<DWORD> Made(Pixels, Pixels + static_cast<std::size_t>(Width) * Height);
  for (DWORD& Pixel : Made) {
    Pixel &= 0xFFFFFF;
  }
  ::SelectObject(Dc, Old);
  ::DeleteDC(Dc);
  ::DeleteObject(Bitmap);
  return Made;
}

// What the client area of Window shows now, its pending paint done first.
inline std::vector<DWORD> PictureOf(HWND Window) {
  ::UpdateWindow(Window);
  RECT Client = {};
  ::GetClientRect(Window, &Client);
  HDC Screen = ::GetDC(Window);
  std::vector<DWORD> Made = PictureOf(Client.right, Client.bottom, [&](HDC Dc) {
    ::BitBlt(Dc, 0, 0, Client.right, Client.bottom, Screen, 0, 0, SRCCOPY);
  });
  ::ReleaseDC(Window, Screen);
  return Made;
}

// Whether Window shows its scroll bar Bar (OBJID_VSCROLL, OBJID_HSCROLL).
inline bool ScrollBarShown(HWND Window, LONG Bar) {
  SCROLLBARINFO Info = {};
  Info.cbSize = sizeof Info;
  return ::GetScrollBarInfo(Window, Bar, &Info) && (Info.rgstate[0] & STATE_SYSTEM_INVISIBLE) == 0;
}
