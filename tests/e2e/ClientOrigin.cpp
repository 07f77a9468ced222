// Prints where the client area of a shown top-level window, whose title
// holds the text given, lies on the screen: "left top". Under wine without a
// window manager the X window is the whole frame, which wine draws itself,
// so only the system knows where the client area begins.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

struct TSearch {
  const wchar_t* Part;
  HWND Found;
};

BOOL CALLBACK Match(HWND Window, LPARAM Data) {
  auto* Search = reinterpret_cast<TSearch*>(Data);
  wchar_t Title[512] = {};
  ::GetWindowTextW(Window, Title, 512);
  if (::IsWindowVisible(Window) && std::wcsstr(Title, Search->Part) != nullptr) {
    Search->Found = Window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: client_origin TITLE-PART\n");
    return 2;
  }
  TSearch Search{argv[1], nullptr};
  ::EnumWindows(Match, reinterpret_cast<LPARAM>(&Search));
  if (Search.Found == nullptr) {
    std::fprintf(stderr, "client_origin: no shown window's title holds the text\n");
    return 1;
  }
  POINT Origin = {0, 0};
  ::ClientToScreen(Search.Found, &Origin);
  std::printf("%ld %ld\n", Origin.x, Origin.y);
  return 0;
}
