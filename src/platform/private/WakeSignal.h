// How a thread wakes the main thread's loop: a system object that a loop can
// wait on beside its own events. Defined in the system's own folder.
#pragma once

#include <chrono>
#include <cstdint>

namespace Smt {

class TWakeSignal {
 public:
  // Raises std::system_error when the system has none to give.
  TWakeSignal();
  ~TWakeSignal();
  TWakeSignal(const TWakeSignal&) = delete;
  TWakeSignal& operator=(const TWakeSignal&) = delete;

  // Any thread: makes the handle ready. Raising it again before it is
  // acknowledged changes nothing.
  void Raise();
  // Main thread: makes the handle wait again.
  void Acknowledge();
  // Waits at most Limit for the handle to be ready; gives whether it is.
  bool Wait(std::chrono::milliseconds Limit) const;
  // What a loop waits on: a descriptor on POSIX systems, an event's handle
  // on Windows.
  std::intptr_t Handle() const { return FHandle; }

 private:
  std::intptr_t FHandle;
};

}  // namespace Smt
