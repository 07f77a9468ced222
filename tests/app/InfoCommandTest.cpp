// The Info button: the worker family's report in the report list, and the
// process and main-thread identifiers in the two edits, by real input.
#include <sys/syscall.h>
#include <unistd.h>

#include <QPlainTextEdit>
#include <QTextBlock>
#include <regex>

#include "support/MainWindow.h"
#include "support/WindowInput.h"
#include "support/WorkerFamilyOracle.h"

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

// A line as the list shows it: each control character as its visible picture.
QString Pictured(const std::string& Line) {
  QString Text = QString::fromUtf8(Line.data(), static_cast<qsizetype>(Line.size()));
  // Any byte of an address may turn up in a dump: C0 controls, DEL, the
  // unassigned 0x98 and the soft hyphen each show as a visible symbol.
  for (QChar& C : Text) {
    const char16_t Code = C.unicode();
    if (Code < 0x20) {
      C = QChar(static_cast<char16_t>(0x2400 + Code));
    } else if (Code == 0x7F) {
      C = QChar(char16_t{0x2421});
    } else if (Code == 0x98) {
      C = QChar(char16_t{0x2426});
    } else if (Code == 0xAD) {
      C = QChar(char16_t{0x2027});
    }
  }
  return Text;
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
    WithControlBytes += Pictured(Line) != QString::fromUtf8(Line) ? 1 : 0;
  }
  ASSERT_GT(WithControlBytes, 0) << "the report has no control byte to show";

  Click(Form1->Button3);
  ASSERT_TRUE(LoopUntil(ReportShown)) << ReportView()->document()->blockCount();
  EXPECT_EQ(Form1->Memo2->Lines()->Count(), 108);
  const QStringList Blocks = ShownBlocks();
  ASSERT_EQ(Blocks.size(), 108);
  for (int K = 0; K < 108; ++K) {
    EXPECT_EQ(Blocks[K], Pictured(Expected[K])) << "line " << K;
  }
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

}  // namespace
