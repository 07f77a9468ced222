// Idle cost: the main window with WORKERS (0 or 2) idle workers and both
// timers off; prints the process's CPU time over SECONDS once settled.
// Usage: smt_idle_probe WORKERS SECONDS
#include <sys/resource.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "Forms.h"
#include "Unit1.h"

namespace {

double CpuMs() {
  rusage Usage{};
  ::getrusage(RUSAGE_SELF, &Usage);
  return (Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) * 1e3 +
         (Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e3;
}

}  // namespace

int main(int Argc, char** Argv) {
  const int Workers = Argc > 1 ? std::atoi(Argv[1]) : 2;
  const int Seconds = Argc > 2 ? std::atoi(Argv[2]) : 10;
  Application = new TApplication;
  Application->Initialize();
  Application->CreateForm(Form1);
  static double StartMs = 0;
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
      QTimer::singleShot(Seconds * 1000, [] {
        std::printf("idle_cpu_ms %.3f\nlines %d\n", CpuMs() - StartMs,
                    Form1->Memo1->Lines()->Count());
        std::fflush(stdout);
        Halt(0);
      });
    });
  });
  Application->Run();
  Halt(0);
}
