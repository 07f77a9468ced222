// The core's questions to the system, answered by Linux and its C library.
#include "SystemServices.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>  // defines __GLIBC__ where the C library is glibc
#include <cstring>
#include <ctime>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Smt {

std::uint32_t ProcessId() {
  return static_cast<std::uint32_t>(::getpid());
}

std::uint32_t ThreadId() {
  return static_cast<std::uint32_t>(::gettid());
}

std::string ExecutableName() {
  char Path[PATH_MAX];
  const ssize_t Length = ::readlink("/proc/self/exe", Path, sizeof Path - 1);
  if (Length <= 0) {
    return "smthreads";
  }
  const std::string Full(Path, static_cast<std::size_t>(Length));
  return Full.substr(Full.find_last_of('/') + 1);
}

std::int64_t UtcOffsetSeconds(std::int64_t UnixSeconds) {
  const std::time_t T = static_cast<std::time_t>(UnixSeconds);
  std::tm Local{};
  ::localtime_r(&T, &Local);
  return Local.tm_gmtoff;
}

std::string SystemErrorText(int ErrorCode) {
  char Buffer[256];
  // GNU strerror_r may return a static string instead of filling the buffer.
  const char* Text = ::strerror_r(ErrorCode, Buffer, sizeof Buffer);
  return Text;
}

void ReleaseFreedMemory() {
#if defined(__GLIBC__)
  ::malloc_trim(0);
#endif
}

}  // namespace Smt
