// Pass cycle: Resume of an idle worker, its line in the real shared memo,
// the worker idle again; against its necessary parts (the floor's round trip
// plus one append to a bare plain-text widget holding as many lines).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <chrono>
#include <initializer_list>
#include <string>
#include <vector>

#include "BenchFigures.h"
#include "BenchLoop.h"
#include "ControlsQt.h"
#include "MemoWidget.h"
#include "Unit1.h"

using Smt::WidgetAs;
using Smt::WidgetOf;

namespace {

using TClock = std::chrono::steady_clock;

double Nanoseconds(TClock::duration D) {
  return std::chrono::duration<double, std::nano>(D).count();
}

int ListedLines() {
  return Form1->Memo1->Lines()->Count();
}

// Lines that have reached the user's sight: all of them, once the view has
// come round to show the newest; none before.
int ShownLines() {
  auto* View = WidgetAs<Smt::TMemoWidget>(*Form1->Memo1);
  const int Count = View->Text().Count();
  const Smt::TMemoPos Newest{Count - 1, 0};
  return Count > 0 && View->viewport()->rect().contains(View->CaretRect(Newest)) ? Count : 0;
}

// Until Count lines are listed and shown and every worker is idle again.
void AwaitPasses(int Count, std::initializer_list<TSmThread*> Workers) {
  PumpUntil("pass lines", [Count] { return ListedLines() >= Count && ShownLines() >= Count; });
  SpinUntil("idle workers", [&Workers] {
    for (TSmThread* Worker : Workers) {
      if (!Worker->Suspended()) {
        return false;
      }
    }
    return true;
  });
}

void BM_PassCycle(benchmark::State& State) {
  Form1->Button10Click(nullptr);
  Form1->Button1Click(nullptr);
  AwaitPasses(1, {Worker1});
  std::vector<double> Passes;
  for (auto _ : State) {
    const int Target = ListedLines() + 1;
    const auto Start = TClock::now();
    Form1->Button5Click(nullptr);
    AwaitPasses(Target, {Worker1});
    const double Ns = Nanoseconds(TClock::now() - Start);
    State.SetIterationTime(Ns * 1e-9);
    Passes.push_back(Ns);
  }
  Form1->Button4Click(nullptr);
  Form1->Button10Click(nullptr);
  RecordFigure("pass_ns", Median(Passes));
}
BENCHMARK(BM_PassCycle)->Iterations(500)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One worker's whole life of 1,001 passes, each resume made as soon as the
// worker is idle again.
void BM_Pass1001(benchmark::State& State) {
  std::vector<double> PerPass;
  for (auto _ : State) {
    Form1->Button10Click(nullptr);
    const auto Start = TClock::now();
    Form1->Button1Click(nullptr);
    AwaitPasses(1, {Worker1});
    for (int Line = 2; Line <= 1001; ++Line) {
      Form1->Button5Click(nullptr);
      AwaitPasses(Line, {Worker1});
    }
    const double Ns = Nanoseconds(TClock::now() - Start);
    State.SetIterationTime(Ns * 1e-9);
    PerPass.push_back(Ns / 1001);
    Form1->Button4Click(nullptr);
  }
  Form1->Button10Click(nullptr);
  RecordFigure("pass1001_ns", Median(PerPass));
}
BENCHMARK(BM_Pass1001)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Both workers woken at once by "Resume ALL"; one figure per pair of lines.
void BM_PassTwoWorkers(benchmark::State& State) {
  Form1->Button10Click(nullptr);
  Form1->Button1Click(nullptr);
  Form1->Button6Click(nullptr);
  AwaitPasses(2, {Worker1, Worker2});
  std::vector<double> Pairs;
  for (auto _ : State) {
    const int Target = ListedLines() + 2;
    const auto Start = TClock::now();
    Form1->Button12Click(nullptr);
    AwaitPasses(Target, {Worker1, Worker2});
    const double Ns = Nanoseconds(TClock::now() - Start);
    State.SetIterationTime(Ns * 1e-9);
    Pairs.push_back(Ns);
  }
  Form1->Button4Click(nullptr);
  Form1->Button8Click(nullptr);
  Form1->Button10Click(nullptr);
  RecordFigure("pass_pair_ns", Median(Pairs));
}
BENCHMARK(BM_PassTwoWorkers)->Iterations(400)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The append part: a bare plain-text widget set up and sized as the shared
// memo, one line at a time, the loop coming round after each as it does
// between passes.
void BM_BareAppend(benchmark::State& State) {
  const int Lines = static_cast<int>(State.range(0));
  QWidget* Memo = WidgetOf(*Form1->Memo1);
  std::vector<double> PerLine;
  double MeanSum = 0;
  int Runs = 0;
  for (auto _ : State) {
    QPlainTextEdit Edit;
    Edit.setTabChangesFocus(true);
    Edit.setUndoRedoEnabled(false);
    Edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Edit.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Edit.setVerticalScrollBarPolicy(
        Memo->property("verticalScrollBarPolicy").value<Qt::ScrollBarPolicy>());
    Edit.resize(Memo->size());
    Edit.show();
    QCoreApplication::processEvents();
    const auto RunStart = TClock::now();
    for (int Line = 0; Line < Lines; ++Line) {
      const auto Start = TClock::now();
      const QString Text =
          QString::fromStdString("ID:123456  count=" + std::to_string(Line) + "  d(ms)=0");
      QTextCursor Cursor = Edit.textCursor();
      Cursor.movePosition(QTextCursor::End);
      if (Line > 0) {
        Cursor.insertBlock();
      }
      Cursor.insertText(Text);
      Edit.setTextCursor(Cursor);
      QCoreApplication::processEvents();
      PerLine.push_back(Nanoseconds(TClock::now() - Start));
    }
    const double Ns = Nanoseconds(TClock::now() - RunStart);
    State.SetIterationTime(Ns * 1e-9);
    MeanSum += Ns / Lines;
    ++Runs;
  }
  RecordFigure("bare_append_" + std::to_string(Lines) + "_median_ns", Median(PerLine));
  RecordFigure("bare_append_" + std::to_string(Lines) + "_mean_ns", MeanSum / Runs);
}
BENCHMARK(BM_BareAppend)
    ->Arg(500)
    ->Arg(1001)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
