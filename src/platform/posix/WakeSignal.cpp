// The wake-up as an eventfd: readable while its counter is not zero.
#include "WakeSignal.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace Smt {

TWakeSignal::TWakeSignal() : FHandle(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (FHandle < 0) {
    throw std::system_error(errno, std::generic_category(), "eventfd");
  }
}

TWakeSignal::~TWakeSignal() {
  ::close(static_cast<int>(FHandle));
}

void TWakeSignal::Raise() {
  const std::uint64_t One = 1;
  // A full counter still leaves the fd readable, so a failed write is harmless.
  [[maybe_unused]] const ssize_t Written = ::write(static_cast<int>(FHandle), &One, sizeof One);
}

void TWakeSignal::Acknowledge() {
  std::uint64_t Count;
  [[maybe_unused]] const ssize_t Read = ::read(static_cast<int>(FHandle), &Count, sizeof Count);
}

bool TWakeSignal::Wait(std::chrono::milliseconds Limit) const {
  pollfd Ready{static_cast<int>(FHandle), POLLIN, 0};
  return ::poll(&Ready, 1, static_cast<int>(Limit.count())) > 0;
}

}  // namespace Smt
