// Memo growth: the cost of the n-th line appended to the real shared list
// (the loop coming round after each line, as between passes), Clear of a
// full list, and the Info report.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <string>
#include <vector>

#include "BenchFigures.h"
#include "Unit1.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr int kWindow = 200;  // lines timed from the n-th on

double Nanoseconds(TClock::duration D) {
  return std::chrono::duration<double, std::nano>(D).count();
}

std::string SampleLine(int Count) {
  return "          ID:123456  count=" + std::to_string(Count % 1001) + "  d(ms)=100";
}

// Clears the list through the form's own handler, then adds the lines without turning the loop
// between them, so the untimed fill stays cheap. The last processEvents keeps the fill's pending
// work out of the caller's timing.
void FillSharedList(int Lines) {
  TStrings* List = Form1->Memo1->Lines();
  Form1->Button10Click(nullptr);
  QCoreApplication::processEvents();
  for (int Line = 0; Line < Lines; ++Line) {
    List->Add(SampleLine(Line));
  }
  QCoreApplication::processEvents();
}

void BM_MemoAppendAt(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  TStrings* List = Form1->Memo1->Lines();
  std::vector<double> PerLine;
  for (auto _ : State) {
    FillSharedList(N - 1);
    double Total = 0;
    for (int Line = N; Line < N + kWindow; ++Line) {
      const auto Start = TClock::now();
      List->Add(SampleLine(Line));
      // Kept inside the timed span because the list gathers lines added in a row into one
      // insertion; without this turn of the loop, the cost of that insertion could be missed.
      QCoreApplication::processEvents();
      const double Ns = Nanoseconds(TClock::now() - Start);
      PerLine.push_back(Ns);
      Total += Ns;
    }
    // The library wants seconds and gets the sum of all 200 appends, while the figure recorded
    // below is per append.
    State.SetIterationTime(Total * 1e-9);
  }
  Form1->Button10Click(nullptr);
  RecordFigure("memo_append_" + std::to_string(N) + "_ns", Median(PerLine));
}
BENCHMARK(BM_MemoAppendAt)
    ->Arg(100)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_MemoClear100k(benchmark::State& State) {
  std::vector<double> Clears;
  for (auto _ : State) {
    // A cleared list has nothing left to clear, so each iteration refills it before the clock
    // starts.
    FillSharedList(100000);
    const auto Start = TClock::now();
    Form1->Button10Click(nullptr);
    QCoreApplication::processEvents();
    const double Ns = Nanoseconds(TClock::now() - Start);
    State.SetIterationTime(Ns * 1e-9);
    Clears.push_back(Ns);
  }
  RecordFigure("memo_clear_1e5_ns", Median(Clears));
}
BENCHMARK(BM_MemoClear100k)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_InfoReport(benchmark::State& State) {
  std::vector<double> Reports;
  for (auto _ : State) {
    const auto Start = TClock::now();
    Form1->Button3Click(nullptr);
    // Events the handler leaves queued count towards the report's time.
    QCoreApplication::processEvents();
    const double Ns = Nanoseconds(TClock::now() - Start);
    State.SetIterationTime(Ns * 1e-9);
    Reports.push_back(Ns);
  }
  RecordFigure("info_report_ns", Median(Reports));
}
BENCHMARK(BM_InfoReport)->Iterations(20)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
