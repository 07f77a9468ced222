/*
 * Asks the kernel for each id; being positive, both survive the cast.
 */
#include "SystemIds.h"

#include <sys/syscall.h>
#include <unistd.h>

std::uint32_t GetCurrentProcessId() {
  return static_cast<std::uint32_t>(::getpid());
}

std::uint32_t GetCurrentThreadId() {
  return static_cast<std::uint32_t>(::gettid());
}
