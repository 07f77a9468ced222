// Start-up without a display, and the end of the process.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "DisplayCheck.h"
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
    for (std::string_view Entry : Smt::PlatformEntries(QpaPlatform)) {
      if (NeedsNoDisplay(Smt::PlatformName(Entry))) {
        return true;
      }
    }
  }
  return IsSet(Display) || IsSet(WaylandDisplay);
}

void Halt(int ExitCode) {
  std::fflush(nullptr);
  std::_Exit(ExitCode);
}
