// Ends a hung test with a message instead of letting it hang the run.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class TWatchdog {
 public:
  explicit TWatchdog(std::string What, std::chrono::seconds Limit = std::chrono::seconds(60))
      : FWhat(std::move(What)), FThread([this, Limit] { Watch(Limit); }) {}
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
      std::fprintf(stderr, "watchdog: %s did not finish within %lld s\n", FWhat.c_str(),
                   static_cast<long long>(Limit.count()));
      std::fflush(stderr);
      std::abort();
    }
  }

  std::string FWhat;
  std::mutex FLock;
  std::condition_variable FDoneChanged;
  bool FDone = false;
  std::thread FThread;
};
