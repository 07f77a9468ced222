// A thread whose passes mirror a worker's: hand a method to the main thread,
// count the pass, suspend itself, test for termination.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>

#include "SystemIds.h"
#include "Thread.h"
#include "support/SystemView.h"

class TProbeThread : public TThread {
 public:
  // PassLimit: the run body returns after this many passes.
  explicit TProbeThread(int PassLimit = 1000000, bool UseGate = false)
      : TThread(true), FPassLimit(PassLimit), FUseGate(UseGate) {
    OnTerminate = [this](TObject*) {
      ++TerminateRuns;
      TerminateRanOnMain = TSyncQueueOnMain();
    };
  }

  std::atomic<int> HandedOver{0};  // hand-overs that ran on the main thread
  std::atomic<int> Passes{0};      // passes counted after their hand-over
  std::atomic<std::uint32_t> IdSeenInside{0};
  std::atomic<bool> AtGate{false};
  std::atomic<bool> BodyReturned{false};
  std::atomic<int> TerminateRuns{0};
  std::atomic<bool> TerminateRanOnMain{false};
  std::function<void()> MainStep;    // runs on the main thread in each hand-over
  std::function<void()> ThreadStep;  // runs on the thread at the start of each pass

  void OpenGate() {
    std::lock_guard Guard(FGateLock);
    FGateOpen = true;
    FGateChanged.notify_all();
  }

 protected:
  void Execute() override {
    IdSeenInside = GetCurrentThreadId();
    for (;;) {
      if (FUseGate) {
        AtGate = true;
        std::unique_lock Lock(FGateLock);
        FGateChanged.wait(Lock, [this] { return FGateOpen; });
        AtGate = false;
      }
      if (ThreadStep) {
        ThreadStep();
      }
      Synchronize([this] {
        ++HandedOver;
        if (MainStep) {
          MainStep();
        }
      });
      if (++Passes >= FPassLimit) {
        break;
      }
      Suspend();
      if (Terminated()) {
        break;
      }
    }
    BodyReturned = true;
  }

 private:
  static bool TSyncQueueOnMain();

  int FPassLimit;
  bool FUseGate;
  std::mutex FGateLock;
  std::condition_variable FGateChanged;
  bool FGateOpen = false;
};

#include "SyncQueue.h"

inline bool TProbeThread::TSyncQueueOnMain() {
  return TSyncQueue::OnMainThread();
}
