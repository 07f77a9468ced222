// The wake-up as a manual-reset event: signalled until acknowledged.
#include "WakeSignal.h"

#include <windows.h>

#include <system_error>

namespace Smt {

namespace {

// Lets a thread sleep until another raises an event. Wait does not reset the event, so a Raise
// that comes first is not lost, and later waits succeed too until Acknowledge.
HANDLE EventOf(std::intptr_t Handle) {
  return reinterpret_cast<HANDLE>(Handle);
}

}  // namespace

TWakeSignal::TWakeSignal()
    : FHandle(reinterpret_cast<std::intptr_t>(::CreateEventW(nullptr, TRUE, FALSE, nullptr))) {
  if (FHandle == 0) {
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(),
                            "CreateEvent");
  }
}

TWakeSignal::~TWakeSignal() {
  ::CloseHandle(EventOf(FHandle));
}

void TWakeSignal::Raise() {
  ::SetEvent(EventOf(FHandle));
}

void TWakeSignal::Acknowledge() {
  ::ResetEvent(EventOf(FHandle));
}

bool TWakeSignal::Wait(std::chrono::milliseconds Limit) const {
  // A timeout and a failed wait both give false. A Limit of -1 ms converts to INFINITE.
  return ::WaitForSingleObject(EventOf(FHandle), static_cast<DWORD>(Limit.count())) ==
         WAIT_OBJECT_0;
}

}  // namespace Smt
