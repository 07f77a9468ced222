// Timer precision: both groups' workers woken by their timers, group 1 at
// 100 ms and group 2 at 1000 ms at the same time; the error of a span is
// |span - interval| as the real pass lines print it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchFigures.h"
#include "BenchLoop.h"
#include "Unit1.h"

namespace {

constexpr int kFastPasses = 200;  // at 100 ms
constexpr int kSlowPasses = 20;   // at 1000 ms
// Count 0 is the creation's pass and count 1 the interval command's
// immediate pass; the timer's spans start with count 2.
constexpr unsigned kFirstTimedCount = 2;

unsigned FieldAfter(const std::string& Line, const char* Key) {
  const std::size_t At = Line.find(Key);
  return At == std::string::npos
             ? 0
             : std::strtoul(Line.c_str() + At + std::string(Key).size(), nullptr, 10);
}

// Errors of the timed spans of one group's lines, told apart by the prefix.
std::vector<double> SpanErrors(bool Group2, double IntervalMs) {
  std::vector<double> Errors;
  TStrings* Lines = Form1->Memo1->Lines();
  for (int I = 0; I < Lines->Count(); ++I) {
    const std::string Line = Lines->Strings(I);
    if ((Line.rfind("          ", 0) == 0) != Group2) {
      continue;
    }
    if (FieldAfter(Line, "count=") >= kFirstTimedCount) {
      Errors.push_back(std::fabs(FieldAfter(Line, "d(ms)=") - IntervalMs));
    }
  }
  return Errors;
}

void BM_TimerPrecision(benchmark::State& State) {
  for (auto _ : State) {
    Form1->Button10Click(nullptr);
    Form1->Button1Click(nullptr);
    Form1->Button6Click(nullptr);
    PumpUntil("first lines", [] { return Form1->Memo1->Lines()->Count() >= 2; });
    Form1->ComboBox1->SetItemIndex(1);  // 100
    Form1->ComboBox1Click(nullptr);
    Form1->ComboBox2->SetItemIndex(3);  // 1000
    Form1->ComboBox2Click(nullptr);
    PumpUntil(
        "timed passes",
        [] {
          return SpanErrors(false, 100).size() >= kFastPasses &&
                 SpanErrors(true, 1000).size() >= kSlowPasses;
        },
        120000);
    Form1->Button11Click(nullptr);
    const std::vector<double> Fast = SpanErrors(false, 100);
    const std::vector<double> Slow = SpanErrors(true, 1000);
    Form1->Button4Click(nullptr);
    Form1->Button8Click(nullptr);
    Form1->Button10Click(nullptr);
    Form1->ComboBox1->SetItemIndex(0);
    Form1->ComboBox2->SetItemIndex(0);

    RecordFigure("timer100_median_ms", Median(Fast));
    RecordFigure("timer100_p99_ms", Percentile(Fast, 0.99));
    RecordFigure("timer1000_median_ms", Median(Slow));
    RecordFigure("timer1000_p99_ms", Percentile(Slow, 0.99));
    std::vector<double> All = Fast;
    All.insert(All.end(), Slow.begin(), Slow.end());
    RecordFigure("timer_median_ms", Median(All));
    RecordFigure("timer_p99_ms", Percentile(All, 0.99));
    RecordFigure("timer_spans", static_cast<double>(All.size()));
  }
}
BENCHMARK(BM_TimerPrecision)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
