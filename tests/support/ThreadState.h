// What a thread of this process is doing, as the kernel sees it.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

// Whether a thread of this process sleeps in the kernel (state S in /proc).
inline bool ThreadIsBlocked(std::uint32_t Tid) {
  std::ifstream Stat("/proc/self/task/" + std::to_string(Tid) + "/stat");
  std::string Text((std::istreambuf_iterator<char>(Stat)), std::istreambuf_iterator<char>());
  const auto Close = Text.rfind(')');
  return Close != std::string::npos && Close + 2 < Text.size() && Text[Close + 2] == 'S';
}
