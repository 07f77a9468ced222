// Where a thread of this process sleeps, as Linux's kernel sees it.
#pragma once

#include <sys/syscall.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "support/SystemView.h"

// Whether the kernel names a futex wait as where the thread sleeps. Under a
// user-mode emulator the kernel reports the host's system call numbers, not
// ours, but the name of the wait is the same.
inline bool WaitsInFutex(std::uint32_t Tid) {
  std::ifstream In("/proc/self/task/" + std::to_string(Tid) + "/wchan");
  std::string Where;
  return static_cast<bool>(In >> Where) && Where.find("futex") != std::string::npos;
}

// Where a thread of this process sleeps in the kernel: the futex word it
// waits on (the call's first argument), or 0 when it is not waiting on one.
inline std::uintptr_t FutexWord(std::uint32_t Tid) {
  std::ifstream In("/proc/self/task/" + std::to_string(Tid) + "/syscall");
  long Number = -1;
  std::string Address;
  if (!(In >> Number >> Address) || (Number != SYS_futex && !WaitsInFutex(Tid))) {
    return 0;
  }
  return std::stoull(Address, nullptr, 16);
}

// Whether a thread sleeps on a lock or a condition inside the object at
// Object: a thread asleep anywhere else (on the queue's lock, say) is on its
// way and goes on by itself.
inline bool SleepsInside(std::uint32_t Tid, const void* Object, std::size_t Size) {
  const std::uintptr_t Word = FutexWord(Tid);
  const auto Begin = reinterpret_cast<std::uintptr_t>(Object);
  return Word >= Begin && Word < Begin + Size;
}
