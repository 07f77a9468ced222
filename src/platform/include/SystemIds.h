// Process and thread identifiers of the operating system.
#pragma once

#include <cstdint>

std::uint32_t GetCurrentProcessId();
// The kernel thread id of the calling thread; the main thread's equals the
// process id.
std::uint32_t GetCurrentThreadId();
