// The system side of a thread object: its handle, its lock and the flags the
// lock guards. Only Thread.cpp includes this.
#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>

#include "Thread.h"

struct TThreadPrivate {
  explicit TThreadPrivate(bool CreateSuspended)
      : FSuspendCount(1), FCreateSuspended(CreateSuspended), FSuspended(true) {}

  // Waits while suspensions are pending, unless termination is requested. A
  // thread in its run body reads as StoppedAs meanwhile.
  void WaitWhileSuspended(std::unique_lock<std::mutex>& Lock, TThreadState StoppedAs);
  // Moves the thread's place from From to To, if it is at From.
  void Move(TThreadState From, TThreadState To);

  mutable std::mutex FLock;  // guards the suspension count and the flags' changes
  std::condition_variable FWake;
  int FSuspendCount;
  bool FCreateSuspended;
  std::atomic<bool> FSuspended;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  std::uint32_t FThreadID = 0;
  bool FIdKnown = false;
  bool FJoined = false;
  // Set while the main thread runs a method this thread handed over, so the
  // thread waits for the main thread. Main thread only.
  bool FMainRunsHandOver = false;
  // Where the thread's own code is; State() adds what the count and the
  // flags decide but the thread has not yet woken to.
  TThreadState FPlace = TThreadState::Created;
  pthread_t FHandle{};
  std::exception_ptr FFatalException;
};
