// What the core asks of the operating system, each defined in the system's
// own folder. Only the platform's own files include this.
#pragma once

#include <cstdint>
#include <string>

namespace Smt {

// The system's ids of this process and of the calling thread.
std::uint32_t ProcessId();
std::uint32_t ThreadId();

// The executable's file name without its directory.
std::string ExecutableName();

// Local time's offset from UTC, in seconds, at that moment.
std::int64_t UtcOffsetSeconds(std::int64_t UnixSeconds);

// The system's text for an error code of its C library.
std::string SystemErrorText(int ErrorCode);

// The C library keeps the pages of freed blocks for the process to reuse, so
// a cleared list of many lines would keep its memory to the end. Hands back
// what it can where the C library offers a way; elsewhere nothing.
void ReleaseFreedMemory();

}  // namespace Smt
