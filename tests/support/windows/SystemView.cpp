// The process as the Windows API shows it.
// windows.h first: the other system headers build on its types.
#include <windows.h>

#include <io.h>
#include <tlhelp32.h>

#include <chrono>
#include <thread>

#include "support/SystemView.h"

namespace {

// Kernel and user time a thread has used, in 100 ns units; nothing when the
// thread cannot be opened.
bool ThreadTime(HANDLE Thread, unsigned long long& Used) {
  FILETIME Created, Exited, Kernel, User;
  if (!::GetThreadTimes(Thread, &Created, &Exited, &Kernel, &User)) {
    return false;
  }
  const auto Value = [](const FILETIME& T) {
    return (static_cast<unsigned long long>(T.dwHighDateTime) << 32) | T.dwLowDateTime;
  };
  Used = Value(Kernel) + Value(User);
  return true;
}

}  // namespace

std::string MappingPermissions(TAddress Address) {
  MEMORY_BASIC_INFORMATION Info{};
  if (::VirtualQuery(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(Address)), &Info,
                     sizeof Info) == 0 ||
      Info.State != MEM_COMMIT) {
    return "";
  }
  switch (Info.Protect & 0xFF) {
    case PAGE_READONLY:
      return "r--p";
    case PAGE_READWRITE:
    case PAGE_WRITECOPY:
      return "rw-p";
    case PAGE_EXECUTE_READ:
      return "r-xp";
    case PAGE_EXECUTE_READWRITE:
    case PAGE_EXECUTE_WRITECOPY:
      return "rwxp";
    case PAGE_EXECUTE:
      return "--xp";
    default:
      return "---p";
  }
}

bool SystemThreadExists(std::uint32_t Id) {
  HANDLE Thread = ::OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, Id);
  if (Thread == nullptr) {
    return false;
  }
  DWORD Code = 0;
  const bool Running = ::GetExitCodeThread(Thread, &Code) && Code == STILL_ACTIVE;
  ::CloseHandle(Thread);
  return Running;
}

// Windows names no thread's state to another thread of the process, so a
// thread counts as asleep when it has used no processor time over 50 ms,
// read twice: a thread that runs uses the processor's clock ticks, one
// ready to run but left without a processor that long would count too.
bool ThreadIsBlocked(std::uint32_t Id) {
  HANDLE Thread = ::OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, Id);
  if (Thread == nullptr) {
    return false;
  }
  unsigned long long Before = 0;
  unsigned long long After = 0;
  bool Still = ThreadTime(Thread, Before);
  for (int Look = 0; Still && Look < 2; ++Look) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    Still = ThreadTime(Thread, After) && After == Before;
  }
  ::CloseHandle(Thread);
  return Still;
}

std::string ThreadReport() {
  HANDLE Snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (Snapshot == INVALID_HANDLE_VALUE) {
    return "(no thread snapshot)\n";
  }
  std::string Report;
  THREADENTRY32 Entry{};
  Entry.dwSize = sizeof Entry;
  for (bool More = ::Thread32First(Snapshot, &Entry); More;
       More = ::Thread32Next(Snapshot, &Entry)) {
    if (Entry.th32OwnerProcessID != ::GetCurrentProcessId()) {
      continue;
    }
    unsigned long long Used = 0;
    HANDLE Thread = ::OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, Entry.th32ThreadID);
    const bool Known = Thread != nullptr && ThreadTime(Thread, Used);
    if (Thread != nullptr) {
      ::CloseHandle(Thread);
    }
    Report += "  tid " + std::to_string(Entry.th32ThreadID) + " processor time " +
              (Known ? std::to_string(Used / 10000) + " ms" : std::string("?")) + "\n";
  }
  ::CloseHandle(Snapshot);
  return Report;
}

void CloseStandardInput() {
  ::_close(0);
}

std::string SystemCp1251(unsigned char Byte) {
  const char In[1] = {static_cast<char>(Byte)};
  wchar_t Wide[4] = {};
  // Strict: a byte the code page leaves unassigned is an error, not a
  // stand-in character.
  const int Length = ::MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, In, 1, Wide, 4);
  if (Length <= 0) {
    return "";
  }
  char Out[8] = {};
  const int Bytes =
      ::WideCharToMultiByte(CP_UTF8, 0, Wide, Length, Out, sizeof Out, nullptr, nullptr);
  return std::string(Out, static_cast<std::size_t>(Bytes > 0 ? Bytes : 0));
}
