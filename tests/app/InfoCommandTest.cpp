// The Info button: the worker family's report in the report list, and the
// process and main-thread identifiers in the two edits, by real input.
#include <sys/syscall.h>
#include <unistd.h>

#include <QPlainTextEdit>
#include <QTextBlock>
#include <algorithm>
#include <map>
#include <regex>
#include <set>

#include "ClassRecord.h"
#include "support/MainWindow.h"
#include "support/WindowInput.h"
#include "support/WorkerFamilyOracle.h"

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

QPlainTextEdit* ReportView() {
  return WidgetAs<QPlainTextEdit>(*Form1->Memo2);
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

QStringList ShownBlocks() {
  QStringList Blocks;
  for (QTextBlock B = ReportView()->document()->begin(); B.isValid(); B = B.next()) {
    Blocks << B.text();
  }
  return Blocks;
}

bool ReportShown() {
  return ReportView()->document()->blockCount() == 108;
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
  ASSERT_TRUE(LoopUntil(ReportShown)) << ReportView()->document()->blockCount();
  EXPECT_EQ(Form1->Memo2->Lines()->Count(), 108);
  const QStringList Blocks = ShownBlocks();
  ASSERT_EQ(Blocks.size(), 108);
  std::map<char16_t, char16_t> Symbols;
  for (int K = 0; K < 108; ++K) {
    ExpectShownAsTheRuleSays(QString::fromUtf8(Expected[K]), Blocks[K], Symbols, K);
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
  EXPECT_EQ(ShownBlocks().size(), 108);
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
  EXPECT_FALSE(ReportView()->toPlainText().contains(QStringLiteral("typed")));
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
