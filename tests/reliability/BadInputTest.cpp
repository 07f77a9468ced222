// Whatever the user types or pastes into the memos, the edits and the
// interval lists' text fields, the workers, their lines, the timers, the Info
// report and the ids go on as before; an interval list left with no item
// chosen takes the -1 path of the group commands.
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <tuple>

#include "MemoWidget.h"
#include "SystemIds.h"
#include "support/MainWindow.h"

using Smt::WidgetAs;
using Smt::WidgetOf;

namespace {

enum class TField { Memo1, Memo2, Edit4, Edit5, ComboBox1, ComboBox2 };
enum class TPayload { Megabyte, ControlCharacters, OutsideBmp, Empty };

const char* Name(TField F) {
  const char* Names[] = {"Memo1", "Memo2", "Edit4", "Edit5", "ComboBox1", "ComboBox2"};
  return Names[static_cast<int>(F)];
}
const char* Name(TPayload P) {
  const char* Names[] = {"Megabyte", "ControlCharacters", "OutsideBmp", "Empty"};
  return Names[static_cast<int>(P)];
}

// A few hundred real keys, then the rest through the clipboard.
struct TInput {
  QString Typed;
  QString Pasted;
};

TInput Payload(TPayload P) {
  switch (P) {
    case TPayload::Megabyte: {
      const QString Typed = QString("abc 123 ").repeated(40);
      // One unbroken line, the hardest for a wrapping layout.
      return {Typed, QString("x").repeated(1 << 20)};
    }
    case TPayload::ControlCharacters:
      return {"ctl",
              QString::fromUtf16(u"\u0001\u0002\t\r\n\u001b\u007f\u0000\u2028\u2029end", 13)};
    case TPayload::OutsideBmp:
      return {"far", QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x90\x8D\x88\xF4\x8F\xBF\xBD")};
    case TPayload::Empty:
      return {"", ""};
  }
  return {};
}

// Types into the widget, pastes the rest; an empty payload empties the field.
void Enter(QWidget* Widget, const TInput& Input) {
  Widget->setFocus();
  QTest::keyClicks(Widget, Input.Typed);
  QGuiApplication::clipboard()->setText(Input.Pasted);
  if (auto* Memo = dynamic_cast<Smt::TMemoWidget*>(Widget)) {
    if (Input.Typed.isEmpty() && Input.Pasted.isEmpty()) {
      QTest::keyClick(Memo, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(Memo, Qt::Key_Delete);
    }
  } else if (auto* Line = qobject_cast<QLineEdit*>(Widget)) {
    if (Input.Typed.isEmpty() && Input.Pasted.isEmpty()) {
      QTest::keyClick(Line, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(Line, Qt::Key_Backspace);
    }
  }
  QTest::keyClick(Widget, Qt::Key_V, Qt::ControlModifier);
}

class BadInputTest : public MainWindowTest,
                     public ::testing::WithParamInterface<std::tuple<TField, TPayload>> {
 protected:
  static QWidget* FieldWidget(TField F) {
    switch (F) {
      case TField::Memo1:
        return WidgetOf(*Form1->Memo1);
      case TField::Memo2:
        return WidgetOf(*Form1->Memo2);
      case TField::Edit4:
        return WidgetOf(*Form1->Edit4);
      case TField::Edit5:
        return WidgetOf(*Form1->Edit5);
      case TField::ComboBox1:
        return WidgetAs<QComboBox>(*Form1->ComboBox1)->lineEdit();
      case TField::ComboBox2:
        return WidgetAs<QComboBox>(*Form1->ComboBox2)->lineEdit();
    }
    return nullptr;
  }

  // The worker's pass line with Count is among the last lines of the shared
  // list (the other group's tick may have added one after it).
  static void ExpectRecentPassLine(const TGroupView& G, int Count) {
    const std::string Head = G.Prefix + "ID:" + std::to_string(G.Worker->ThreadID()) +
                             "  count=" + std::to_string(Count) + "  d(ms)=";
    bool Found = false;
    for (int I = std::max(0, LineCount() - 3); I < LineCount(); ++I) {
      Found = Found || Form1->Memo1->Lines()->Strings(I).rfind(Head, 0) == 0;
    }
    EXPECT_TRUE(Found) << Head;
  }
};

TEST_P(BadInputTest, ChangesNothingTheSystemDoes) {
  TWatchdog Dog("bad input");
  const auto [Field, Kind] = GetParam();
  const TGroupView G1 = Group(1);
  const TGroupView G2 = Group(2);
  Prepare(G1, TWorkerState::Idle);
  Run(G2.Create);
  ASSERT_TRUE(Settle(G2, 2));
  // Group 2 ticks at 2000 ms; a choice of the slowest interval keeps its
  // lines from racing the checks below.
  G2.Intervals->SetItemIndex(5);
  Run(G2.Interval);
  ASSERT_TRUE(Settle(G2, 3));
  Click(Form1->Button3);
  const std::vector<std::string> Report = Lines(Form1->Memo2);
  const int Panel1Controls = G1.IdPanel->ControlCount();
  const std::string Id1 = G1.Worker->IdEdit()->Text();

  Enter(FieldWidget(Field), Payload(Kind));
  TModalCloser Closer;

  // Nothing typed is a command: no line, timers and lists as they were,
  // except that a list whose text was edited has no item chosen.
  EXPECT_FALSE(G1.Timer->Enabled());
  EXPECT_TRUE(G2.Timer->Enabled());
  EXPECT_EQ(G2.Timer->Interval(), 2000u);
  const bool Combo1 = Field == TField::ComboBox1;
  const bool Combo2 = Field == TField::ComboBox2;
  EXPECT_EQ(G1.Intervals->ItemIndex(), Combo1 ? -1 : 0);
  EXPECT_EQ(G2.Intervals->ItemIndex(), Combo2 ? -1 : 5);
  EXPECT_EQ(G1.IdPanel->ControlCount(), Panel1Controls);
  EXPECT_EQ(G1.Worker->IdEdit()->Text(), Id1);

  // The workers go on counting; their lines come last.
  Click(G1.ResumeButton);
  ASSERT_TRUE(LoopUntil([&] { return AtRest(G1.Worker) && G1.Worker->Suspended(); }));
  ExpectRecentPassLine(G1, 1);
  EXPECT_EQ(G1.Timer->Enabled(), false);
  EXPECT_EQ(G2.Timer->Enabled(), true);

  // Info replaces whatever was typed with the same report and the ids.
  Click(Form1->Button3);
  EXPECT_EQ(Lines(Form1->Memo2), Report);
  EXPECT_EQ(Form1->Edit4->Text(), std::to_string(GetCurrentProcessId()));
  EXPECT_EQ(Form1->Edit5->Text(), std::to_string(GetCurrentThreadId()));

  // Clear empties the shared list, typed text included; the next line is first.
  Click(Form1->Button10);
  EXPECT_EQ(LineCount(), 0);
  Click(G1.ResumeButton);
  ASSERT_TRUE(LoopUntil([&] { return LineCount() >= 1 && AtRest(G1.Worker); }));
  ExpectRecentPassLine(G1, 2);
  EXPECT_EQ(Closer.Count(), 0) << Closer.Box().Text;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, BadInputTest,
    ::testing::Combine(::testing::Values(TField::Memo1, TField::Memo2, TField::Edit4, TField::Edit5,
                                         TField::ComboBox1, TField::ComboBox2),
                       ::testing::Values(TPayload::Megabyte, TPayload::ControlCharacters,
                                         TPayload::OutsideBmp, TPayload::Empty)),
    [](const auto& Info) {
      return std::string(Name(std::get<0>(Info.param))) + "_" + Name(std::get<1>(Info.param));
    });

// The -1 path: typing leaves no item chosen and raises no OnClick; the
// interval command then keeps the previous Interval, Resume starts no timer.
class NoItemChosenTest : public MainWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(NoItemChosenTest, IntervalKeepsThePreviousIntervalAndResumeStartsNoTimer) {
  TWatchdog Dog("no item chosen");
  const TGroupView G = Group(GetParam());
  Prepare(G, TWorkerState::Idle);
  G.Intervals->SetItemIndex(5);
  Run(G.Interval);  // 2000 ms, one line at once
  ASSERT_TRUE(Settle(G, 2));
  Run(G.Suspend);
  ASSERT_FALSE(G.Timer->Enabled());

  Enter(WidgetAs<QComboBox>(*G.Intervals)->lineEdit(), {"750", ""});
  EXPECT_EQ(G.Intervals->ItemIndex(), -1);
  EXPECT_EQ(LineCount(), 2);  // no OnClick, no wake-up
  EXPECT_FALSE(G.Timer->Enabled());

  Click(G.ResumeButton);
  ASSERT_TRUE(Settle(G, 3));
  EXPECT_FALSE(G.Timer->Enabled());

  Run(G.Interval);
  EXPECT_TRUE(G.Timer->Enabled());
  EXPECT_EQ(G.Timer->Interval(), 2000u);
  EXPECT_TRUE(Settle(G, 4));  // woken at once
  EXPECT_EQ(G.Intervals->ItemIndex(), -1);
}

TEST_P(NoItemChosenTest, IntervalWithNoPreviousIntervalStartsNothing) {
  TWatchdog Dog("no item chosen, no interval");
  const TGroupView G = Group(GetParam());
  Prepare(G, TWorkerState::Idle);
  Enter(WidgetAs<QComboBox>(*G.Intervals)->lineEdit(), {"x", "\U0001F600"});
  EXPECT_EQ(G.Intervals->ItemIndex(), -1);
  Run(G.Interval);
  EXPECT_FALSE(G.Timer->Enabled());
  EXPECT_EQ(G.Timer->Interval(), 0u);
  EXPECT_FALSE(LoopUntil([] { return LineCount() != 1; }, std::chrono::milliseconds(300)));
}

INSTANTIATE_TEST_SUITE_P(Groups, NoItemChosenTest, ::testing::Values(1, 2),
                         [](const auto& Info) { return "Group" + std::to_string(Info.param); });

}  // namespace
