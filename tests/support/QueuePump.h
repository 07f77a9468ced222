// Plays the main thread's loop for tests without a window: runs queued
// Synchronize requests until a condition holds.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "SyncQueue.h"

// Returns whether Done became true within Limit. Waits on the queue's wake-up
// between checks, so a check follows every hand-over.
inline bool PumpUntil(const std::function<bool()>& Done,
                      std::chrono::milliseconds Limit = std::chrono::seconds(20)) {
  TSyncQueue& Queue = TSyncQueue::Instance();
  const auto Deadline = std::chrono::steady_clock::now() + Limit;
  for (;;) {
    Queue.AcknowledgeWake();
    Queue.RunPending();
    if (Done()) {
      return true;
    }
    if (std::chrono::steady_clock::now() >= Deadline) {
      return false;
    }
    // Conditions that change off the main thread (a flag set by a worker)
    // raise no wake-up, so the wait is sliced.
    Queue.WaitForWake(std::chrono::milliseconds(2));
  }
}

// Waits for a condition that another thread makes true, without running the
// queue (the main thread is "busy").
inline bool WaitUntil(const std::function<bool()>& Done,
                      std::chrono::milliseconds Limit = std::chrono::seconds(20)) {
  const auto Deadline = std::chrono::steady_clock::now() + Limit;
  while (!Done()) {
    if (std::chrono::steady_clock::now() >= Deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
