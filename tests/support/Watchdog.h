// Ends a hung test with a message, what the test says it was doing, and each
// thread's state, instead of letting it hang the run.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "support/SystemView.h"

class TWatchdog {
 public:
  // Status runs on the watchdog's own thread: build it from atomics.
  explicit TWatchdog(std::string What, std::chrono::seconds Limit = std::chrono::seconds(60),
                     std::function<std::string()> Status = {})
      : FWhat(std::move(What)),
        FStatus(std::move(Status)),
        FThread([this, Limit] { Watch(Limit); }) {}
  ~TWatchdog() {
    {
      std::lock_guard Guard(FLock);
      FDone = true;
    }
    FDoneChanged.notify_all();
    FThread.join();
  }

 private:
  void Watch(std::chrono::seconds Limit) {
    std::unique_lock Lock(FLock);
    if (!FDoneChanged.wait_for(Lock, Limit, [this] { return FDone; })) {
      std::fprintf(stderr, "watchdog: %s did not finish within %lld s\n%s\nthreads:\n%s",
                   FWhat.c_str(), static_cast<long long>(Limit.count()),
                   FStatus ? FStatus().c_str() : "", ThreadReport().c_str());
      std::fflush(stderr);
      std::abort();
    }
  }

  std::string FWhat;
  std::function<std::string()> FStatus;
  std::mutex FLock;
  std::condition_variable FDoneChanged;
  bool FDone = false;
  std::thread FThread;
};
