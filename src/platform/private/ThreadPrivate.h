// The system side of a thread object: its handle, its lock and the flags the
// lock guards. Only Thread.cpp includes this.
#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>

struct TThreadPrivate {
  explicit TThreadPrivate(bool CreateSuspended)
      : FSuspendCount(1), FCreateSuspended(CreateSuspended), FSuspended(true) {}

  // Waits while suspensions are pending, unless termination is requested.
  void WaitWhileSuspended(std::unique_lock<std::mutex>& Lock);

  std::mutex FLock;  // guards the suspension count and the flags' changes
  std::condition_variable FWake;
  int FSuspendCount;
  bool FCreateSuspended;
  std::atomic<bool> FSuspended;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  std::uint32_t FThreadID = 0;
  bool FIdKnown = false;
  bool FJoined = false;
  pthread_t FHandle{};
  std::exception_ptr FFatalException;
};
