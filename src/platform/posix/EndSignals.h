// The signals with which the system asks a program to end: logging out or
// shutting down (SIGTERM), Ctrl+C in the terminal that started it (SIGINT).
// They are turned into a byte on a descriptor that the loop watches, since a
// signal handler may run on any thread and may do almost nothing.
#pragma once

#include <memory>

namespace Smt {

class TEndSignals {
 public:
  // Catches the end signals from now on, except one ignored by whoever
  // started the program (a background job, nohup). A second signal while the
  // first is being handled takes the default action.
  TEndSignals();
  // Puts back what was there before.
  ~TEndSignals();
  TEndSignals(const TEndSignals&) = delete;
  TEndSignals& operator=(const TEndSignals&) = delete;

  // Readable once an end signal came; -1 where none can be watched.
  int Descriptor() const;
  // Takes what the signals wrote, so that the descriptor waits again.
  void Drain() const;

 private:
  struct TSaved;  // the actions there before
  std::unique_ptr<TSaved> FSaved;
};

}  // namespace Smt
