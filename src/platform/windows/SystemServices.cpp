// The core's questions to the system, answered by the Windows API and the C
// run-time.
#include "SystemServices.h"

#include <windows.h>

#include <cstring>
#include <ctime>

namespace Smt {

std::uint32_t ProcessId() {
  return static_cast<std::uint32_t>(::GetCurrentProcessId());
}

std::uint32_t ThreadId() {
  return static_cast<std::uint32_t>(::GetCurrentThreadId());
}

std::string ExecutableName() {
  wchar_t Path[MAX_PATH];
  const DWORD Length = ::GetModuleFileNameW(nullptr, Path, MAX_PATH);
  if (Length == 0 || Length >= MAX_PATH) {
    return "smthreads.exe";
  }
  const wchar_t* Name = Path;
  for (const wchar_t* C = Path; *C != L'\0'; ++C) {
    if (*C == L'\\' || *C == L'/') {
      Name = C + 1;
    }
  }
  const int Bytes = ::WideCharToMultiByte(CP_UTF8, 0, Name, -1, nullptr, 0, nullptr, nullptr);
  std::string Utf8(static_cast<std::size_t>(Bytes > 0 ? Bytes - 1 : 0), '\0');
  if (Bytes > 1) {
    ::WideCharToMultiByte(CP_UTF8, 0, Name, -1, Utf8.data(), Bytes, nullptr, nullptr);
  }
  return Utf8;
}

std::int64_t UtcOffsetSeconds(std::int64_t UnixSeconds) {
  const std::time_t T = static_cast<std::time_t>(UnixSeconds);
  std::tm Local{};
  std::tm Utc{};
  if (::localtime_s(&Local, &T) != 0 || ::gmtime_s(&Utc, &T) != 0) {
    return 0;
  }
  // The C run-time has no field for the offset; the broken-down local time
  // read back as if it were UTC differs from the moment by it.
  Local.tm_isdst = 0;
  return static_cast<std::int64_t>(::_mkgmtime(&Local)) - static_cast<std::int64_t>(T);
}

std::string SystemErrorText(int ErrorCode) {
  char Buffer[256];
  if (::strerror_s(Buffer, sizeof Buffer, ErrorCode) != 0) {
    return "Unknown error " + std::to_string(ErrorCode);
  }
  return Buffer;
}

void ReleaseFreedMemory() {
  // The Windows heap hands large freed blocks back by itself.
}

}  // namespace Smt
