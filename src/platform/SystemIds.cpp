/*
 * Forwards the process and thread id queries to the system services.
 */
#include "SystemIds.h"

#include "SystemServices.h"

std::uint32_t GetCurrentProcessId() {
  return Smt::ProcessId();
}

std::uint32_t GetCurrentThreadId() {
  return Smt::ThreadId();
}
