// The Info button: the worker family's report in the report list, and the
// process and main-thread identifiers in the two edits, by real input.
#include <sys/syscall.h>
#include <unistd.h>

#include <QScrollBar>
#include <algorithm>
#include <map>
#include <regex>
#include <set>

#include "ClassRecord.h"
#include "MemoWidget.h"
#include "support/MainWindow.h"
#include "support/WindowInput.h"
#include "support/WorkerFamilyOracle.h"

using Smt::TMemoPos;
using Smt::TMemoWidget;
using Smt::WidgetAs;
using Smt::WidgetOf;

namespace {

using TLines = std::vector<std::string>;

std::string ProcessId() {
  return std::to_string(static_cast<unsigned>(::getpid()));
}

std::string MainThreadId() {
  return std::to_string(static_cast<unsigned>(::syscall(SYS_gettid)));
}

TMemoWidget* ReportView() {
  return WidgetAs<TMemoWidget>(*Form1->Memo2);
}

// What draws nothing on a line: controls, format characters such as the
// soft hyphen, and the line and paragraph separators.
bool DrawsNothing(QChar C) {
  switch (C.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      return true;
    default:
      return false;
  }
}

// Checks a shown line against the rule the list follows: one character on
// screen for each character of the line; what draws nothing shows as a
// visible symbol, the same symbol wherever it occurs and a different one for
// each such character; everything else shows as itself. Symbols says which
// symbol stands for which character so far.
void ExpectShownAsTheRuleSays(const QString& Line, const QString& Shown,
                              std::map<char16_t, char16_t>& Symbols, int Number) {
  ASSERT_EQ(Shown.size(), Line.size()) << "line " << Number << " is not one cell per character";
  for (qsizetype K = 0; K < Line.size(); ++K) {
    const QChar C = Line[K];
    const QChar S = Shown[K];
    if (!DrawsNothing(C)) {
      EXPECT_EQ(S, C) << "line " << Number << ", character " << K;
      continue;
    }
    EXPECT_TRUE(S.isPrint() && !S.isSpace() && !DrawsNothing(S))
        << "line " << Number << ": U+" << std::hex << unsigned{C.unicode()} << " shows as U+"
        << unsigned{S.unicode()};
    const auto [Known, New] = Symbols.emplace(C.unicode(), S.unicode());
    EXPECT_EQ(Known->second, S.unicode())
        << "U+" << std::hex << unsigned{C.unicode()} << " shows two ways";
  }
}

// How many of the view's rows a line takes, from where its start and its end
// are drawn; both must be in sight.
int RowsOf(TMemoWidget* View, int Line) {
  const QRect Start = View->CaretRect(TMemoPos{Line, 0});
  const QRect End = View->CaretRect(TMemoPos{Line, View->Text().Row(Line).size()});
  const QRect Sight = View->viewport()->rect();
  EXPECT_TRUE(Sight.contains(Start) && Sight.contains(End)) << "line " << Line << " out of sight";
  return 1 + (End.top() - Start.top()) / Start.height();
}

QString Joined(const std::vector<QString>& Rows, std::size_t From, std::size_t Count) {
  QString Line;
  for (std::size_t K = From; K < From + Count && K < Rows.size(); ++K) {
    Line += Rows[K];
  }
  return Line;
}

// Each line as the screen shows it, its wrapped rows put back together: the
// view is scrolled by its bar to each line in turn, and at the end, where the
// bar goes no further, the caret is put at the end of the text, as a click
// would, and the last lines are read from the bottom of the view up. The
// selection is put back as it was.
QStringList ShownLines() {
  TMemoWidget* View = ReportView();
  const TMemoPos Anchor = View->Text().Anchor();
  const TMemoPos Caret = View->Text().Caret();
  const int Count = View->Text().Rows();
  QStringList Lines;
  for (int K = 0; K < Count; ++K) {
    View->verticalScrollBar()->setValue(K);
    if (View->TopLine() == K) {
      Lines << Joined(View->ShownRows(), 0, static_cast<std::size_t>(RowsOf(View, K)));
      continue;
    }
    const TMemoPos End{Count - 1, View->Text().Row(Count - 1).size()};
    View->Select(End, End);
    // The last row of the last line is the last row shown.
    const std::vector<QString> Rows = View->ShownRows();
    std::size_t Bottom = Rows.size();
    QStringList Tail;
    for (int L = Count - 1; L >= K; --L) {
      const auto Taken = static_cast<std::size_t>(RowsOf(View, L));
      EXPECT_GE(Bottom, Taken) << "line " << L << " has rows above the view";
      Bottom -= std::min(Bottom, Taken);
      Tail.prepend(Joined(Rows, Bottom, Taken));
    }
    Lines << Tail;
    break;
  }
  View->Select(Anchor, Caret);
  return Lines;
}

// The report is in the view, and the view has come round to it: its bar,
// which the program's clearing set back, reaches past the first screenful.
bool ReportShown() {
  return ReportView()->Text().Rows() == 108 && ReportView()->verticalScrollBar()->maximum() > 0;
}

class InfoCommand : public MainWindowTest {};

TEST_F(InfoCommand, BeforeAnyWorkerShowsTheFamilyReportAndTheIdentifiers) {
  const TLines Expected = ExpectedWorkerFamilyReport();
  ASSERT_EQ(Expected.size(), 108u);
  Click(Form1->Button3);
  EXPECT_EQ(Lines(Form1->Memo2), Expected);
  EXPECT_EQ(Form1->Edit4->Text(), ProcessId());
  EXPECT_EQ(Form1->Edit5->Text(), MainThreadId());
  const std::regex Decimal("[1-9][0-9]*");
  EXPECT_TRUE(std::regex_match(Form1->Edit4->Text(), Decimal));
  EXPECT_TRUE(std::regex_match(Form1->Edit5->Text(), Decimal));
}

TEST_F(InfoCommand, ControlBytesOfTheDumpsStayInsideTheirLinesOnScreen) {
  const TLines Expected = ExpectedWorkerFamilyReport();
  int WithControlBytes = 0;
  for (const std::string& Line : Expected) {
    const QString Text = QString::fromUtf8(Line);
    WithControlBytes += std::any_of(Text.begin(), Text.end(), DrawsNothing) ? 1 : 0;
  }
  ASSERT_GT(WithControlBytes, 0) << "the report has no control byte to show";

  Click(Form1->Button3);
  ASSERT_TRUE(LoopUntil(ReportShown)) << ReportView()->Text().Rows();
  EXPECT_EQ(Form1->Memo2->Lines()->Count(), 108);
  const QStringList Shown = ShownLines();
  ASSERT_EQ(Shown.size(), 108);
  std::map<char16_t, char16_t> Symbols;
  for (int K = 0; K < 108; ++K) {
    ExpectShownAsTheRuleSays(QString::fromUtf8(Expected[K]), Shown[K], Symbols, K);
  }
  // A symbol is told apart from every other symbol and from the report's own text.
  std::set<char16_t> Taken;
  for (const std::string& Line : Expected) {
    for (QChar C : QString::fromUtf8(Line)) {
      if (!DrawsNothing(C)) {
        Taken.insert(C.unicode());
      }
    }
  }
  for (const auto& [Character, Symbol] : Symbols) {
    EXPECT_TRUE(Taken.insert(Symbol).second) << "U+" << std::hex << unsigned{Symbol}
                                             << " stands for more than U+" << unsigned{Character};
  }
  EXPECT_GE(Symbols.size(), 3u) << "the zero byte, the tab and the bell at least";
}

TEST_F(InfoCommand, SecondClickGivesOneReportAndTheSameIdentifiers) {
  Click(Form1->Button3);
  const std::string Pid = Form1->Edit4->Text();
  const std::string Tid = Form1->Edit5->Text();
  Click(Form1->Button3);
  EXPECT_EQ(Lines(Form1->Memo2), ExpectedWorkerFamilyReport());
  EXPECT_EQ(Form1->Edit4->Text(), Pid);
  EXPECT_EQ(Form1->Edit5->Text(), Tid);
  ASSERT_TRUE(LoopUntil(ReportShown));
  // On screen too the report is there once: each of its lines in its place.
  const TLines Expected = ExpectedWorkerFamilyReport();
  const QStringList Shown = ShownLines();
  ASSERT_EQ(Shown.size(), 108);
  std::map<char16_t, char16_t> Symbols;
  for (int K = 0; K < 108; ++K) {
    ExpectShownAsTheRuleSays(QString::fromUtf8(Expected[K]), Shown[K], Symbols, K);
  }
}

TEST_F(InfoCommand, ReplacesWhatTheUserTyped) {
  ASSERT_TRUE(ActivateMainWindow());
  Click(Form1->Button3);
  for (TControl* Field :
       {static_cast<TControl*>(Form1->Memo2), static_cast<TControl*>(Form1->Edit4),
        static_cast<TControl*>(Form1->Edit5)}) {
    Click(Field);
    QTest::keyClick(WidgetOf(*Field), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(WidgetOf(*Field), "typed");
  }
  ASSERT_EQ(Form1->Edit4->Text(), ProcessId() + "typed");
  ASSERT_EQ(Form1->Edit5->Text(), MainThreadId() + "typed");
  ASSERT_EQ(Form1->Memo2->Lines()->Count(), 108);
  ASSERT_EQ(Form1->Memo2->Lines()->Strings(107), "typed");

  Click(Form1->Button3);
  EXPECT_EQ(Lines(Form1->Memo2), ExpectedWorkerFamilyReport());
  EXPECT_EQ(Form1->Edit4->Text(), ProcessId());
  EXPECT_EQ(Form1->Edit5->Text(), MainThreadId());
  ASSERT_TRUE(LoopUntil(ReportShown));
  EXPECT_FALSE(ShownLines().join(u'\n').contains(QStringLiteral("typed")));
}

TEST_F(InfoCommand, WhileBothWorkersRunReportsTheSameAndTouchesNoWorkersField) {
  TWatchdog Dog("Info while both workers run", std::chrono::seconds(90));
  ASSERT_TRUE(ActivateMainWindow());
  Click(Form1->Button1);
  Click(Form1->Button6);
  ASSERT_TRUE(ChooseByDropDown(Form1->ComboBox1, 1));
  ChooseNextByKeyboard(Form1->ComboBox2);
  ASSERT_EQ(Form1->ComboBox1->Text(), "100");
  ASSERT_EQ(Form1->ComboBox2->Text(), "100");
  ASSERT_TRUE(Worker1 != nullptr && Worker2 != nullptr);
  ASSERT_TRUE(LoopUntil([] { return LineCount() >= 10; }));

  const TLines SharedBefore = Lines(Form1->Memo1);
  const std::string IdText1 = Worker1->IdEdit()->Text();
  const std::string IdText2 = Worker2->IdEdit()->Text();
  EXPECT_EQ(IdText1, "Thead ID:" + std::to_string(Worker1->ThreadID()));
  EXPECT_EQ(IdText2, "Thead ID:" + std::to_string(Worker2->ThreadID()));

  Click(Form1->Button3);
  EXPECT_EQ(Lines(Form1->Memo2), ExpectedWorkerFamilyReport());
  EXPECT_EQ(Lines(Form1->Memo1), SharedBefore);
  EXPECT_EQ(Worker1->IdEdit()->Text(), IdText1);
  EXPECT_EQ(Worker2->IdEdit()->Text(), IdText2);
  EXPECT_EQ(Form1->Edit5->Text(), MainThreadId());
  EXPECT_NE("Thead ID:" + Form1->Edit5->Text(), IdText1);
  EXPECT_NE("Thead ID:" + Form1->Edit5->Text(), IdText2);
  // The workers go on appending, and the report stays as it was.
  const int Count = LineCount();
  ASSERT_TRUE(LoopUntil([&] { return LineCount() >= Count + 4; }));
  EXPECT_EQ(Lines(Form1->Memo2), ExpectedWorkerFamilyReport());
}

using WorkerRecord = MainWindowTest;

// The record the report lists is the one the worker runs by: its run-body
// slot makes the worker's pass, whose line names the worker.
TEST_F(WorkerRecord, RunBodySlotMakesTheWorkersPass) {
  auto* Worker = new TSmThread(Form1->Panel1, Form1->Memo1);
  Worker->FLinePrefix = "slot ";
  Worker->Terminate();  // the loop returns after the one pass
  const TAddress Slot = ClassReference(TSmThread::ClassInfo()) + 4;
  RoutineAt<TObjectRoutine>(ReadCell(Slot))(Worker);
  const TLines Shared = Lines(Form1->Memo1);
  ASSERT_EQ(Shared.size(), 1u);
  const std::regex PassLine("slot ID:" + std::to_string(Worker->ThreadID()) +
                            "  count=0  d\\(ms\\)=[0-9]+");
  EXPECT_TRUE(std::regex_match(Shared[0], PassLine)) << Shared[0];
  Worker->Destroy();
  EXPECT_EQ(Form1->Panel1->ControlCount(), 0);
  EXPECT_EQ(Lines(Form1->Memo1), Shared) << "the ended worker made another pass";
}

}  // namespace
