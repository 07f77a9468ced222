// Ends a hung test with a picture of what every thread of the process was
// doing, so a deadlock in CI can be read from the log instead of timing out.
#pragma once

#include <dirent.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

inline std::string ReadProcFile(const std::string& Path) {
  std::ifstream File(Path);
  return std::string((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
}

// One line per thread: tid, name, kernel state and where it sleeps; the
// kernel stack too where the system lets us read it.
inline std::string ThreadReport() {
  std::string Report;
  DIR* Tasks = ::opendir("/proc/self/task");
  if (Tasks == nullptr) {
    return "(no /proc/self/task)\n";
  }
  while (dirent* Entry = ::readdir(Tasks)) {
    const std::string Tid = Entry->d_name;
    if (Tid == "." || Tid == "..") {
      continue;
    }
    const std::string Dir = "/proc/self/task/" + Tid + "/";
    const std::string Stat = ReadProcFile(Dir + "stat");
    const auto Close = Stat.rfind(')');
    const std::string State = Close != std::string::npos && Close + 2 < Stat.size()
                                  ? std::string(1, Stat[Close + 2])
                                  : "?";
    std::string Name = ReadProcFile(Dir + "comm");
    if (!Name.empty() && Name.back() == '\n') {
      Name.pop_back();
    }
    Report += "  tid " + Tid + " (" + Name + ") state " + State + " wchan " +
              ReadProcFile(Dir + "wchan") + "\n";
    const std::string Stack = ReadProcFile(Dir + "stack");
    if (!Stack.empty()) {
      Report += Stack;
    }
  }
  ::closedir(Tasks);
  return Report;
}

// Status must be safe to call from the watchdog's own thread: build it from
// atomics the test keeps up to date.
class TReportingWatchdog {
 public:
  TReportingWatchdog(std::string What, std::chrono::seconds Limit,
                     std::function<std::string()> Status)
      : FWhat(std::move(What)),
        FStatus(std::move(Status)),
        FThread([this, Limit] { Watch(Limit); }) {}
  ~TReportingWatchdog() {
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
    if (FDoneChanged.wait_for(Lock, Limit, [this] { return FDone; })) {
      return;
    }
    std::fprintf(stderr, "watchdog: %s did not finish within %lld s\n%s\nthreads:\n%s",
                 FWhat.c_str(), static_cast<long long>(Limit.count()), FStatus().c_str(),
                 ThreadReport().c_str());
    std::fflush(stderr);
    std::abort();
  }

  std::string FWhat;
  std::function<std::string()> FStatus;
  std::mutex FLock;
  std::condition_variable FDoneChanged;
  bool FDone = false;
  std::thread FThread;
};
