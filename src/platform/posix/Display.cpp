// Whether a display can be opened at all.
#include <string_view>

#include "DisplayCheck.h"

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

bool Smt::DisplayAvailable(const char* Display, const char* WaylandDisplay,
                           const char* QpaPlatform) {
  const std::string Platforms = Smt::PlatformOrder(QpaPlatform, Display);
  for (std::string_view Entry : Smt::PlatformEntries(Platforms)) {
    if (NeedsNoDisplay(Smt::PlatformName(Entry))) {
      return true;
    }
  }
  return IsSet(Display) || IsSet(WaylandDisplay);
}
