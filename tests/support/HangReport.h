// A picture of what every thread of the process is doing, so a deadlock in
// CI can be read from the log instead of timing out.
#pragma once

#include <dirent.h>

#include <fstream>
#include <iterator>
#include <string>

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
