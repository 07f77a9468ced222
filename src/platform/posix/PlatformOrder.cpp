/*
 * Picks the toolkit's platform list and cuts it into entries and names, which are views into the
 * caller's text and must not outlive it.
 */
#include "PlatformOrder.h"

namespace Smt {

namespace {

bool IsSet(const char* Value) {
  return Value != nullptr && *Value != '\0';
}

}  // namespace

std::string PlatformOrder(const char* QpaPlatform, const char* Display) {
  if (IsSet(QpaPlatform)) {
    return QpaPlatform;
  }
  return IsSet(Display) ? "xcb;wayland" : "wayland;xcb";
}

std::vector<std::string_view> PlatformEntries(std::string_view Value) {
  std::vector<std::string_view> Entries;
  while (!Value.empty()) {
    const std::size_t End = Value.find(';');
    if (const std::string_view Entry = Value.substr(0, End); !PlatformName(Entry).empty()) {
      Entries.push_back(Entry);
    }
    // Without the npos test, End + 1 would wrap to 0 and the last entry would repeat for ever.
    Value = End == std::string_view::npos ? std::string_view() : Value.substr(End + 1);
  }
  return Entries;
}

std::string_view PlatformName(std::string_view Entry) {
  return Entry.substr(0, Entry.find(':'));
}

}  // namespace Smt
