// One long line pasted into the shared list: the paste, and then one key
// typed at its end, each timed until the window has painted it; a line of a
// hundred characters pasted and typed after the same way is the baseline.
#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <chrono>
#include <string>
#include <vector>

#include "BenchFigures.h"
#include "ControlsQt.h"
#include "Unit1.h"

using Smt::WidgetAs;

namespace {

using TClock = std::chrono::steady_clock;

double Nanoseconds(TClock::duration D) {
  return std::chrono::duration<double, std::nano>(D).count();
}

// A key pressed and released on the widget, then the loop and a paint.
double Press(QAbstractScrollArea* Edit, Qt::Key Key, Qt::KeyboardModifiers Modifiers,
             const QString& Text = {}) {
  const auto Start = TClock::now();
  QKeyEvent Down(QEvent::KeyPress, Key, Modifiers, Text);
  QKeyEvent Up(QEvent::KeyRelease, Key, Modifiers, Text);
  QApplication::sendEvent(Edit, &Down);
  QApplication::sendEvent(Edit, &Up);
  QCoreApplication::processEvents();
  Edit->viewport()->repaint();
  return Nanoseconds(TClock::now() - Start);
}

void BM_MemoPasteLine(benchmark::State& State) {
  const int Length = static_cast<int>(State.range(0));
  auto* Edit = WidgetAs<QAbstractScrollArea>(*Form1->Memo1);
  std::vector<double> Pastes;
  std::vector<double> Keys;
  for (auto _ : State) {
    Form1->Button10Click(nullptr);
    QApplication::clipboard()->setText(QString(Length, u'x'));
    QCoreApplication::processEvents();
    const double Paste = Press(Edit, Qt::Key_V, Qt::ControlModifier);
    const double Key = Press(Edit, Qt::Key_A, Qt::NoModifier, "a");
    State.SetIterationTime((Paste + Key) * 1e-9);
    Pastes.push_back(Paste);
    Keys.push_back(Key);
  }
  if (Form1->Memo1->Lines()->Count() != 1 ||
      Form1->Memo1->Lines()->Strings(0).size() != static_cast<size_t>(Length) + 1) {
    State.SkipWithError("the pasted line is not in the list whole");
  }
  Form1->Button10Click(nullptr);
  RecordFigure("memo_paste_" + std::to_string(Length) + "_ns", Median(Pastes));
  RecordFigure("memo_key_after_" + std::to_string(Length) + "_ns", Median(Keys));
}
BENCHMARK(BM_MemoPasteLine)
    ->Arg(100)
    ->Arg(300000)
    ->Arg(2000000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
