// The in-process benchmarks share one application and one main window, as
// the program has them; each benchmark leaves the window as it found it.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "BenchFigures.h"
#include "Forms.h"
#include "Unit1.h"

int main(int Argc, char** Argv) {
  benchmark::Initialize(&Argc, Argv);
  Application = new TApplication;
  Application->Initialize();
  Application->CreateForm(Form1);
  Form1->Show();
  QCoreApplication::processEvents();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintFigures();
  // Workers are not waited for, as at the program's own exit.
  Halt(0);
}
