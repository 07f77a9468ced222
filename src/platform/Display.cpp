// Start-up without a display, and the end of the process.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Forms.h"

namespace {

bool IsSet(const char* Value) {
  return Value != nullptr && *Value != '\0';
}

// Platforms that draw somewhere other than a desktop session.
bool NeedsNoDisplay(std::string_view Name) {
  for (std::string_view Own :
       {"offscreen", "minimal", "minimalegl", "vnc", "linuxfb", "eglfs", "vkkhrdisplay"}) {
    if (Name == Own) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool DisplayAvailable(const char* Display, const char* WaylandDisplay, const char* QpaPlatform) {
  if (IsSet(QpaPlatform)) {
    // "name:options" entries separated by ';', tried in turn.
    std::string_view List(QpaPlatform);
    while (!List.empty()) {
      const std::size_t End = List.find(';');
      std::string_view Entry = List.substr(0, End);
      if (NeedsNoDisplay(Entry.substr(0, Entry.find(':')))) {
        return true;
      }
      List = End == std::string_view::npos ? std::string_view() : List.substr(End + 1);
    }
  }
  return IsSet(Display) || IsSet(WaylandDisplay);
}

void Halt(int ExitCode) {
  std::fflush(nullptr);
  std::_Exit(ExitCode);
}
