// Failures of the platform, made on purpose through its test seams: the
// window reports what it must, leaves the group as it must, and keeps working.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "Dispatch.h"
#include "SysUtils.h"
#include "support/MainWindow.h"

using Smt::DispatchEvent;
using Smt::ErrorBoxText;

namespace {

// Zero or false means no failure. The seams below read these for the whole process, so a value
// left set would also reach the next test.
std::atomic<int> GThreadCreateError{0};
std::atomic<bool> GNoEdit{false};
std::atomic<bool> GNoLineAdded{false};
std::atomic<bool> GNoTimer{false};

}  // namespace

// The value is an errno code: with EAGAIN set, the test expects the text of
// SysErrorMessage(EAGAIN) in the box.
extern "C" int SmtSeamThreadCreateError() {
  return GThreadCreateError.load();
}
// Only the class "TEdit" is refused, so other controls can still be made while the flag is set.
extern "C" int SmtSeamControlCreateError(const char* ClassName) {
  return GNoEdit.load() && std::strcmp(ClassName, "TEdit") == 0 ? 1 : 0;
}
extern "C" int SmtSeamMemoAddError() {
  return GNoLineAdded.load() ? 1 : 0;
}
extern "C" int SmtSeamTimerStartError() {
  return GNoTimer.load() ? 1 : 0;
}

namespace {

using namespace std::chrono_literals;

// The parameter is the group number, 1 or 2, so each test runs once per group.
class FaultInjectionTest : public MainWindowTest, public ::testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    // Cleared before the base class destroys workers and window, and also when a failed ASSERT
    // left a test early.
    GThreadCreateError = 0;
    GNoEdit = false;
    GNoLineAdded = false;
    GNoTimer = false;
    MainWindowTest::TearDown();
  }

  // Worker in the view is a reference to the global slot, so it shows what a click has just stored
  // or cleared.
  TGroupView G() const { return Group(GetParam()); }

  // The interval command as the user's choice raises it, through the dispatch.
  static void ChooseInterval(const TGroupView& G, int Index) {
    G.Intervals->SetItemIndex(Index);
    DispatchEvent(G.Intervals->OnClick, G.Intervals);
  }

  // No further line comes within a few periods of the fastest interval.
  static bool NoLineWithin(int Count, std::chrono::milliseconds Span) {
    // LoopUntil returns early only when the count changes, so success takes the whole Span, with
    // the loop still running queued lines.
    return !LoopUntil([Count] { return LineCount() != Count; }, Span);
  }

  // Delete, then create: a fresh worker appends its first line.
  static void ExpectGroupWorks(const TGroupView& G) {
    TModalCloser Closer;
    Click(G.DeleteButton);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(G.Worker, nullptr);
    // Taken after the delete, so it is also the index of the new line: with 1 line present, Settle
    // waits for 2 and Strings(1) is checked.
    const int Before = LineCount();
    Click(G.CreateButton);
    ASSERT_NE(G.Worker, nullptr);
    EXPECT_TRUE(Settle(G, Before + 1));
    // Only the head is compared, because the milliseconds after it vary.
    const std::string Head =
        G.Prefix + "ID:" + std::to_string(G.Worker->ThreadID()) + "  count=0  d(ms)=";
    EXPECT_EQ(Form1->Memo1->Lines()->Strings(Before).substr(0, Head.size()), Head);
    EXPECT_EQ(G.IdPanel->ControlCount(), 1);
    EXPECT_EQ(Closer.Count(), 0) << Closer.Box().Text;
  }
};

TEST_P(FaultInjectionTest, ThreadThatCannotBeMadeLeavesTheGroupEmptyAndStopped) {
  TWatchdog Dog("thread creation failure");
  // The timer runs before the failure, so the checks below show that the failed create stopped it
  // and reset the list.
  ChooseInterval(G(), 1);
  ASSERT_TRUE(G().Timer->Enabled());
  GThreadCreateError = EAGAIN;
  {
    TModalCloser Closer;
    Click(G().CreateButton);
    EXPECT_EQ(Closer.Count(), 1);
    EXPECT_EQ(Closer.Box().Text, ErrorBoxText("Thread creation error: " + SysErrorMessage(EAGAIN)));
  }
  EXPECT_EQ(G().Worker, nullptr);
  EXPECT_EQ(G().Intervals->ItemIndex(), 0);
  EXPECT_EQ(G().Intervals->Text(), "Стоп");
  EXPECT_FALSE(G().Timer->Enabled());
  EXPECT_EQ(G().IdPanel->ControlCount(), 0);
  EXPECT_TRUE(NoLineWithin(0, 300ms));
  GThreadCreateError = 0;
  ExpectGroupWorks(G());
}

TEST_P(FaultInjectionTest, WorkerWithoutIdentityEditRunsAndItsEndRemovesNothing) {
  TWatchdog Dog("identity edit failure");
  // Someone else's control in the panel: the worker's end must leave it.
  TControl* Sentinel = CreateOwnedControl(TEdit::ClassRef(), G().IdPanel, "Sentinel", 0, 0, 5, 5);
  // Set only after the sentinel exists, since that is a TEdit too and would be refused.
  GNoEdit = true;
  TModalCloser Closer;
  Click(G().CreateButton);
  ASSERT_NE(G().Worker, nullptr);
  EXPECT_TRUE(Settle(G(), 1));
  EXPECT_EQ(G().Worker->IdEdit(), nullptr);
  EXPECT_EQ(G().IdPanel->ControlCount(), 1);
  for (int Count = 2; Count <= 4; ++Count) {
    Click(G().ResumeButton);
    EXPECT_TRUE(Settle(G(), Count));
  }
  Click(G().DeleteButton);
  EXPECT_EQ(G().Worker, nullptr);
  // The next line reads component 0, so the test must stop here if the panel is empty.
  ASSERT_EQ(G().IdPanel->ControlCount(), 1);
  EXPECT_EQ(G().IdPanel->Components(0), Sentinel);
  EXPECT_EQ(Closer.Count(), 0) << Closer.Box().Text;
  GNoEdit = false;
  // Removed first because ExpectGroupWorks wants exactly one control in the panel, the new
  // worker's edit.
  Sentinel->Destroy();
  ExpectGroupWorks(G());
}

TEST_P(FaultInjectionTest, FailedPassLineEndsTheWorkerQuietly) {
  TWatchdog Dog("pass line failure");
  Prepare(G(), TWorkerState::Idle);
  // Kept to show later that the slot still holds this same ended worker, which is why create does
  // nothing.
  TSmThread* Worker = G().Worker;
  GNoLineAdded = true;
  {
    TModalCloser Closer;
    Click(G().ResumeButton);
    // Waits for the end of the run, not for a line, as the refused line never arrives.
    EXPECT_TRUE(LoopUntil([Worker] { return Worker->Finished(); }));
    EXPECT_EQ(Closer.Count(), 0) << Closer.Box().Text;
  }
  GNoLineAdded = false;
  EXPECT_EQ(LineCount(), 1);
  EXPECT_EQ(G().Worker, Worker);
  EXPECT_TRUE(Worker->FatalException() != nullptr);
  EXPECT_EQ(Worker->IdValue(), 0u);
  EXPECT_EQ(Worker->IdEdit(), nullptr);
  EXPECT_EQ(G().IdPanel->ControlCount(), 0);
  // Ended: further wake-ups add nothing, create does nothing.
  Click(G().ResumeButton);
  Click(G().CreateButton);
  EXPECT_EQ(G().Worker, Worker);
  EXPECT_TRUE(NoLineWithin(1, 200ms));
  ExpectGroupWorks(G());
}

TEST_P(FaultInjectionTest, IntervalWithoutTimerReportsAndDoesNotWakeTheWorker) {
  TWatchdog Dog("timer failure, interval command");
  Prepare(G(), TWorkerState::Idle);
  GNoTimer = true;
  {
    TModalCloser Closer;
    ChooseInterval(G(), 1);
    EXPECT_EQ(Closer.Count(), 1);
    EXPECT_EQ(Closer.Box().Text, "Not enough timers available.");
  }
  EXPECT_TRUE(NoLineWithin(1, 400ms));
  EXPECT_TRUE(G().Worker->Suspended());
  GNoTimer = false;
  // A timer to be had again: the same choice wakes the worker and ticks.
  ChooseInterval(G(), 1);
  // One line exists and the wake-up adds the second, so a third proves that the timer ticks.
  EXPECT_TRUE(LoopUntil([] { return LineCount() >= 3; }));
  ExpectGroupWorks(G());
}

TEST_P(FaultInjectionTest, ResumeWithoutTimerHasAlreadyResumedTheWorker) {
  TWatchdog Dog("timer failure, Resume command");
  Prepare(G(), TWorkerState::Idle);
  // Slowest interval: no tick comes while the worker is brought to rest.
  ChooseInterval(G(), 5);
  EXPECT_TRUE(Settle(G(), 2));
  Click(G().SuspendButton);
  ASSERT_FALSE(G().Timer->Enabled());
  GNoTimer = true;
  {
    TModalCloser Closer;
    Click(G().ResumeButton);
    EXPECT_EQ(Closer.Count(), 1);
    EXPECT_EQ(Closer.Box().Text, "Not enough timers available.");
  }
  // The third line arrives although the box was shown: the worker is resumed before the timer
  // fails to start.
  EXPECT_TRUE(Settle(G(), 3));
  // Longer than the 2000 ms interval, so a timer that had started after all would show up as a
  // fourth line.
  EXPECT_TRUE(NoLineWithin(3, 2500ms));
  GNoTimer = false;
  ChooseInterval(G(), 1);
  // From three lines the wake-up gives the fourth, and the fifth needs a tick.
  EXPECT_TRUE(LoopUntil([] { return LineCount() >= 5; }));
  ExpectGroupWorks(G());
}

INSTANTIATE_TEST_SUITE_P(Groups, FaultInjectionTest, ::testing::Values(1, 2),
                         [](const auto& Info) { return "Group" + std::to_string(Info.param); });

}  // namespace
