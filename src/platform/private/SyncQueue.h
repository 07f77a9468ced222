// The one queue through which threads hand methods to the main thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

#include "WakeSignal.h"

class TSyncQueue {
 public:
  // The process-wide queue. It is never destroyed, so a thread still waiting
  // in it when the process ends never touches freed memory.
  static TSyncQueue& Instance();

  // True on the program's main thread, the one that ran its static
  // initialisation.
  static bool OnMainThread();

  // Worker side: queues the method, wakes the main thread and waits until the
  // main thread has run it; an exception it raised is raised again here.
  void Call(const std::function<void()>& Method);

  // Main side: runs the requests queued so far, one at a time in order, with
  // the lock released. Returns whether any ran.
  bool RunPending();

  // Main side: runs queued requests until Done() holds. Done is evaluated
  // under the queue's lock; whoever makes it true must do so through Signal.
  void RunUntil(const std::function<bool()>& Done);

  // How many requests wait to be run; for tests and measurements.
  std::size_t PendingCount();

  // Makes Change under the queue's lock and wakes a RunUntil wait.
  void Signal(const std::function<void()>& Change);

  // Becomes ready when a request is queued (on POSIX systems a descriptor
  // turns readable); the application's loop watches it. Reset it with
  // AcknowledgeWake.
  std::intptr_t WakeHandle() const { return FWake.Handle(); }
  void AcknowledgeWake();
  // Waits at most Limit for a wake-up; for loops of tests, which watch
  // nothing else.
  bool WaitForWake(std::chrono::milliseconds Limit) const { return FWake.Wait(Limit); }

 private:
  struct TRequest {
    const std::function<void()>* Method;
    std::exception_ptr Error;
    bool Done = false;
  };

  TSyncQueue();
  void RunBatch(std::unique_lock<std::mutex>& Lock);

  std::mutex FLock;
  std::condition_variable FRequestDone;  // workers wait here
  std::condition_variable FMainWake;     // the main thread's RunUntil waits here
  std::deque<TRequest*> FPending;
  Smt::TWakeSignal FWake;
};
