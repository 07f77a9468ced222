// Process and thread identifiers of the operating system.
#pragma once

#include <cstdint>

std::uint32_t GetCurrentProcessId();
// The system's id of the calling thread. Linux gives the main thread the
// process id; Windows does not, so nothing may take the two as one.
std::uint32_t GetCurrentThreadId();
