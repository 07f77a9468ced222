// Idle cost: the main window with WORKERS (0 or 2) idle workers and both
// timers off; once settled, prints over SECONDS the process's CPU time and
// the CPU ticks of the idle workers' own threads.
// Usage: smt_idle_probe WORKERS SECONDS
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "Forms.h"
#include "Unit1.h"

namespace {

double CpuMs() {
  rusage Usage{};
  ::getrusage(RUSAGE_SELF, &Usage);
  return (Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) * 1e3 +
         (Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e3;
}

// User plus system ticks of one thread of this process, from its stat line
// (fields 14 and 15, counted after the parenthesised name).
long long ThreadTicks(std::uint32_t Tid) {
  std::ifstream Stat("/proc/" + std::to_string(::getpid()) + "/task/" + std::to_string(Tid) +
                     "/stat");
  std::string Line;
  if (!std::getline(Stat, Line) || Line.rfind(')') == std::string::npos) {
    std::fprintf(stderr, "bench: no stat for thread %u\n", Tid);
    std::exit(2);
  }
  std::istringstream Fields(Line.substr(Line.rfind(')') + 2));
  std::string Field;
  long long Ticks = 0;
  for (int Index = 3; Fields >> Field && Index <= 15; ++Index) {
    if (Index >= 14) {
      Ticks += std::stoll(Field);
    }
  }
  return Ticks;
}

long long WorkerTicks() {
  long long Ticks = 0;
  for (TSmThread* Worker : {Worker1, Worker2}) {
    if (Worker != nullptr) {
      Ticks += ThreadTicks(Worker->ThreadID());
    }
  }
  return Ticks;
}

}  // namespace

int main(int Argc, char** Argv) {
  const int Workers = Argc > 1 ? std::atoi(Argv[1]) : 2;
  const int Seconds = Argc > 2 ? std::atoi(Argv[2]) : 10;
  Application = new TApplication;
  Application->Initialize();
  Application->CreateForm(Form1);
  static double StartMs = 0;
  static long long StartTicks = 0;
  // Settled: window shown, workers made and idle after their first pass.
  QTimer::singleShot(1000, [Workers, Seconds] {
    if (Workers > 0) {
      Form1->Button1Click(nullptr);
    }
    if (Workers > 1) {
      Form1->Button6Click(nullptr);
    }
    QTimer::singleShot(1000, [Seconds] {
      StartMs = CpuMs();
      StartTicks = WorkerTicks();
      QTimer::singleShot(Seconds * 1000, [] {
        std::printf("idle_cpu_ms %.3f\nworker_idle_ticks %lld\nlines %d\n", CpuMs() - StartMs,
                    WorkerTicks() - StartTicks, Form1->Memo1->Lines()->Count());
        std::fflush(stdout);
        Halt(0);
      });
    });
  });
  Application->Run();
  Halt(0);
}
