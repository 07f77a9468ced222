#include "EndSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>

namespace Smt {

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT};

// What the signal handler, which may run on any thread, touches: the write
// end of the pipe that the loop watches, and the end signals seen so far.
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<int> GEndSignalFd{-1};
std::atomic<int> GEndSignalsSeen{0};

void OnEndSignal(int Signal) {
  if (GEndSignalsSeen.fetch_add(1) > 0) {
    // A second request while the first is being handled: the default action,
    // delivered as soon as this handler returns.
    std::signal(Signal, SIG_DFL);
    std::raise(Signal);
    return;
  }
  const int SavedErrno = errno;
  const char Byte = 1;
  [[maybe_unused]] const ssize_t Written = ::write(GEndSignalFd.load(), &Byte, 1);
  errno = SavedErrno;
}

// Made once for the process and never closed, so a handler still running on
// another thread never writes into a descriptor that has been reused.
const int* EndSignalPipe() {
  static const int* Pipe = [] {
    static int Fds[2] = {-1, -1};
    if (::pipe2(Fds, O_CLOEXEC | O_NONBLOCK) != 0) {
      return static_cast<const int*>(nullptr);
    }
    GEndSignalFd = Fds[1];
    return static_cast<const int*>(Fds);
  }();
  return Pipe;
}

}  // namespace

struct TEndSignals::TSaved {
  struct sigaction Actions[std::size(kEndSignals)] = {};
};

TEndSignals::TEndSignals() {
  const int* Pipe = EndSignalPipe();
  if (Pipe == nullptr) {
    return;
  }
  Drain();
  GEndSignalsSeen = 0;
  FSaved = std::make_unique<TSaved>();
  struct sigaction Action = {};
  Action.sa_handler = OnEndSignal;
  sigemptyset(&Action.sa_mask);
  Action.sa_flags = SA_RESTART;
  for (std::size_t I = 0; I < std::size(kEndSignals); ++I) {
    sigaction(kEndSignals[I], nullptr, &FSaved->Actions[I]);
    if (FSaved->Actions[I].sa_handler != SIG_IGN) {
      sigaction(kEndSignals[I], &Action, nullptr);
    }
  }
}

TEndSignals::~TEndSignals() {
  if (FSaved == nullptr) {
    return;
  }
  for (std::size_t I = 0; I < std::size(kEndSignals); ++I) {
    sigaction(kEndSignals[I], &FSaved->Actions[I], nullptr);
  }
}

int TEndSignals::Descriptor() const {
  const int* Pipe = EndSignalPipe();
  return Pipe != nullptr ? Pipe[0] : -1;
}

void TEndSignals::Drain() const {
  const int Fd = Descriptor();
  char Bytes[16];
  while (Fd >= 0 && ::read(Fd, Bytes, sizeof Bytes) > 0) {
  }
}

}  // namespace Smt
