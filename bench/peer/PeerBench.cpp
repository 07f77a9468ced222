// The peer's figures, each measured as the application's own:
//   smt_peer_bench pass      Resume of an idle worker until its line is in
//                            the list and the worker is idle again
//   smt_peer_bench memo [N]  the list's growth to N lines (a million)
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BenchFigures.h"
#include "BenchLoop.h"
#include "MemoGrowth.h"
#include "PeerWindow.h"
#include "PeerWorker.h"

namespace {

// The creation's pass and these 500 give the counts 0 to 500, below the worker's last count of
// 1000, so the worker is still there to be woken in every round.
constexpr int kPasses = 500;

// An empty document still has one block, so blockCount alone would report 1 for an empty list and
// the wait for the first line would end at once.
int ShownLines(const QPlainTextEdit& List) {
  const QTextDocument* Document = List.document();
  return Document->isEmpty() ? 0 : Document->blockCount();
}

// The line shows up while the worker is still inside its blocking call. Without the second wait
// the next click could come before the worker is idle, and Wake would drop it.
void AwaitPass(TPeerWindow& Window, int Count) {
  PumpUntil("pass line", [&] { return ShownLines(*Window.SharedList()) >= Count; });
  SpinUntil("idle worker", [&] { return Window.Group(0).Worker->Idle(); });
}

void MeasurePass(TPeerWindow& Window) {
  TPeerWindow::TGroup& Group = Window.Group(0);
  Group.Buttons[0]->click();
  AwaitPass(Window, 1);
  std::vector<double> Passes;
  for (int I = 0; I < kPasses; ++I) {
    const int Target = ShownLines(*Window.SharedList()) + 1;
    const auto Start = std::chrono::steady_clock::now();
    // Create has set the interval box to its first entry, so Resume starts no timer here and makes
    // exactly one wake-up.
    Group.Buttons[3]->click();
    AwaitPass(Window, Target);
    Passes.push_back(
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - Start).count());
  }
  Group.Buttons[2]->click();
  RecordFigure("peer_pass_ns", Median(Passes));
}

}  // namespace

int main(int Argc, char** Argv) {
  QApplication App(Argc, Argv);
  UsePeerFont();
  TPeerWindow Window;
  Window.show();
  QCoreApplication::processEvents();
  if (Argc > 1 && std::strcmp(Argv[1], "pass") == 0) {
    MeasurePass(Window);
  } else if (Argc > 1 && std::strcmp(Argv[1], "memo") == 0) {
    const int Lines = Argc > 2 ? std::atoi(Argv[2]) : 1000000;
    QPlainTextEdit* List = Window.SharedList();
    MeasureGrowth(
        "peer", Lines,
        [List](const std::string& Line) { List->appendPlainText(QString::fromStdString(Line)); },
        [List](const std::vector<std::string>& Chunk) {
          // The chunk goes in as one append; each line break inside the text starts a new block,
          // so the block count still equals the line count.
          QString Text;
          for (const std::string& Line : Chunk) {
            if (!Text.isEmpty()) {
              Text += u'\n';
            }
            Text += QString::fromStdString(Line);
          }
          List->appendPlainText(Text);
        });
    // With the default million the list must hold 1000200 blocks; any other number ends the run
    // before the figures are printed.
    if (List->document()->blockCount() != Lines + 200) {
      std::fprintf(stderr, "bench: the peer's list holds %d lines\n",
                   List->document()->blockCount());
      return 2;
    }
  } else {
    std::fprintf(stderr, "usage: smt_peer_bench pass | memo [LINES]\n");
    return 2;
  }
  PrintFigures();
  return 0;
}
