// The worker: its pass line, the span of a pass, its identity edit and the
// end of its run.
#include <cstdint>
#include <regex>

#include "support/MainWindow.h"

namespace {

// One expected pass line with the four inputs that build it. Id and Count are unsigned 32-bit and
// Span is signed 64-bit, matching the extremes in the cases below.
struct TLineCase {
  std::string Prefix;
  std::uint32_t Id;
  std::uint32_t Count;
  std::int64_t Span;
  std::string Line;
};

class PassLineFormat : public ::testing::TestWithParam<TLineCase> {};

TEST_P(PassLineFormat, PiecesFollowOneAnotherWithNothingBetween) {
  const TLineCase& C = GetParam();
  EXPECT_EQ(PassLine(C.Prefix, C.Id, C.Count, C.Span), C.Line);
}

// The large ids sit at 2^31 and 2^32 - 1: routed through a signed 32-bit type, 4294967295 would
// print as -1. The ten blanks of the prefix are part of the expected text.
INSTANTIATE_TEST_SUITE_P(
    Lines, PassLineFormat,
    ::testing::Values(
        TLineCase{"", 1234, 0, 0, "ID:1234  count=0  d(ms)=0"},
        TLineCase{std::string(10, ' '), 5678, 3, 500, "          ID:5678  count=3  d(ms)=500"},
        TLineCase{"", 2147483648u, 1000, 1999, "ID:2147483648  count=1000  d(ms)=1999"},
        TLineCase{std::string(10, ' '), 4294967295u, 4294967295u, 86400000,
                  "          ID:4294967295  count=4294967295  d(ms)=86400000"}));

// Two readings exactly K ms apart give K or K - 1, never more; equal ones 0;
// a clock set back gives the same positive span.
TEST(PassSpan, ReadingsKMsApartGiveKOrKMinusOne) {
  // A TDateTime counts days in a double, so a millisecond is rarely exact and its rounding depends
  // on the time of day. Bases at different times therefore round differently; a difference that
  // falls just short of K is cut to K - 1.
  const std::int64_t Bases[] = {1765000000000, 1765000000123, 1700000000999, 946684800000};
  for (std::int64_t Base : Bases) {
    const TDateTime First = DateTimeFromUnixMs(Base);
    EXPECT_EQ(PassSpanMs(First, First), 0);
    for (std::int64_t K = 1; K <= 3000; ++K) {
      const TDateTime Later = DateTimeFromUnixMs(Base + K);
      const std::int64_t Forward = PassSpanMs(First, Later);
      // An ASSERT, so the first bad K ends the test instead of reporting up to 3000 of them for
      // each base.
      ASSERT_TRUE(Forward == K || Forward == K - 1)
          << "base " << Base << " k " << K << ": " << Forward;
      EXPECT_EQ(PassSpanMs(Later, First), Forward) << "clock set back";
    }
  }
}

TEST(PassSpan, TruncatesTowardZero) {
  // A whole day number, to which n / 86400000.0 adds n milliseconds. Near 45000 a double resolves
  // about 0.0006 ms, so 0.6, 1.5 and 500.7 stay clear of the next whole number and must give 0, 1
  // and 500.
  const TDateTime A = 45000.0;
  EXPECT_EQ(PassSpanMs(A, A + 0.6 / 86400000.0), 0);
  EXPECT_EQ(PassSpanMs(A, A + 1.5 / 86400000.0), 1);
  EXPECT_EQ(PassSpanMs(A + 500.7 / 86400000.0, A), 500);
}

// Captures are 1 the ten-blank prefix, 2 the id, 3 the count and 4 the span. Without the prefix,
// capture 1 is unmatched, which tells the groups apart; a negative span would not match at all.
const std::regex kPassLine(R"(^( {10})?ID:(\d+)  count=(\d+)  d\(ms\)=(\d+)$)");

class WorkerTest : public MainWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(WorkerTest, FirstLineShowsCountZeroItsIdAndPrefix) {
  const TGroupView G = Group(GetParam());
  Click(G.CreateButton);
  ASSERT_TRUE(Settle(G, 1));
  const std::string Line = Lines(Form1->Memo1).at(0);
  std::smatch M;
  ASSERT_TRUE(std::regex_match(Line, M, kPassLine)) << Line;
  EXPECT_EQ(M[1].matched, G.Number == 2) << Line;
  EXPECT_EQ(M[2].str(), std::to_string(G.Worker->ThreadID()));
  EXPECT_EQ(M[3].str(), "0");
  EXPECT_LT(std::stoll(M[4].str()), 1000) << "the time since construction";
}

TEST_P(WorkerTest, IdentityEditIsMadeInTheGroupsPanelAndRemovedAtTheEnd) {
  const TGroupView G = Group(GetParam());
  Click(G.CreateButton);
  ASSERT_TRUE(Settle(G, 1));
  // Taken before the delete, since G.Worker is null afterwards and the name is still needed for
  // the last lookup.
  const std::string Id = std::to_string(G.Worker->ThreadID());
  ASSERT_EQ(G.IdPanel->ControlCount(), 1);
  auto* Edit = dynamic_cast<TEdit*>(G.IdPanel->Controls(0));
  ASSERT_NE(Edit, nullptr);
  EXPECT_EQ(Edit, G.Worker->IdEdit());
  EXPECT_EQ(Edit->Name(), "Ed1ID" + Id);
  EXPECT_EQ(Edit->Text(), "Thead ID:" + Id);
  EXPECT_EQ(Edit->Owner(), G.IdPanel);
  EXPECT_EQ(Edit->Parent(), G.IdPanel);
  EXPECT_EQ(Edit->Left(), 10);
  EXPECT_EQ(Edit->Top(), 10);
  EXPECT_EQ(Edit->Width(), 100);
  EXPECT_EQ(Edit->Height(), 24);
  EXPECT_TRUE(Edit->Visible());
  EXPECT_EQ(G.Worker->IdValue(), G.Worker->ThreadID());

  Click(G.DeleteButton);
  EXPECT_EQ(G.Worker, nullptr);
  EXPECT_EQ(G.IdPanel->ControlCount(), 0);
  // Being owned and being shown are separate lists, so the edit must be gone from the panel's
  // components as well as from its controls.
  EXPECT_EQ(G.IdPanel->FindComponent("Ed1ID" + Id), nullptr);
}

// The worker's own OnTerminate cannot destroy it (the thread waits for the
// handler): the call raises at once, and the delete command whose wait ran
// the handler still ends the worker and removes its edit.
TEST_P(WorkerTest, DestroyFromItsOnTerminateRaisesAndTheDeleteCommandStillEndsIt) {
  TWatchdog Dog("a worker destroyed from its OnTerminate", std::chrono::seconds(20));
  const TGroupView G = Group(GetParam());
  Click(G.CreateButton);
  ASSERT_TRUE(Settle(G, 1));
  TSmThread* const Worker = G.Worker;
  std::string Raised;
  // Own copies the handler already installed before the assignment replaces it. Raised is captured
  // by reference and is filled while the delete click below is still running.
  Worker->OnTerminate = [Worker, &Raised, Own = Worker->OnTerminate](TObject* Sender) {
    try {
      Worker->Destroy();
    } catch (const EThread& E) {
      Raised = E.Message();
    }
    // Runs whether or not Destroy raised, so the worker's former handler still does its part.
    Own(Sender);
  };
  Click(G.DeleteButton);
  EXPECT_EQ(G.Worker, nullptr);
  EXPECT_EQ(G.IdPanel->ControlCount(), 0);
  // Had Destroy returned normally, Raised would still be empty and this comparison would fail.
  EXPECT_EQ(Raised,
            "A thread object cannot be destroyed from a method it synchronized, such as its "
            "OnTerminate handler");
  EXPECT_EQ(LineCount(), 1);
}

// A kind that is no control cannot stand in a panel: the cast fails and
// nothing is left in the panel or among its components.
TEST_F(MainWindowTest, AnOwnedControlOfAKindThatIsNoControlIsACastError) {
  TPanel* Panel = Group(1).IdPanel;
  // The panel may already own components, so the count is compared with this one, not with zero.
  const int Components = Panel->ComponentCount();
  try {
    CreateOwnedControl(TTimer::ClassRef(), Panel, "Timer9", 10, 10, 100, 24);
    ADD_FAILURE() << "a timer was made as a control";
  } catch (const EInvalidCast& E) {
    EXPECT_EQ(E.Message(), "Invalid class typecast");
  }
  EXPECT_EQ(Panel->ComponentCount(), Components);
  EXPECT_EQ(Panel->ControlCount(), 0);
  EXPECT_EQ(Panel->FindComponent("Timer9"), nullptr);
}

// The 1001st line shows count 1000; the next wake-up ends the run without a
// line; the group then gets no new worker until the ended one is deleted.
TEST_P(WorkerTest, RunEndsAtTheWakeUpAfterThe1001stPass) {
  TWatchdog Dog("1001 passes", std::chrono::seconds(240));
  const TGroupView G = Group(GetParam());
  ASSERT_EQ(Prepare(G, TWorkerState::Ended), 1001);
  const std::vector<std::string> All = Lines(Form1->Memo1);
  ASSERT_EQ(All.size(), 1001u);
  for (std::size_t I = 0; I < All.size(); ++I) {
    std::smatch M;
    ASSERT_TRUE(std::regex_match(All[I], M, kPassLine)) << All[I];
    ASSERT_EQ(M[3].str(), std::to_string(I));
  }
  // The edit and the id value go when the run ends, while the worker object stays until the delete
  // click.
  EXPECT_EQ(G.IdPanel->ControlCount(), 0);
  EXPECT_EQ(G.Worker->IdValue(), 0u);

  TSmThread* const Ended = G.Worker;
  Click(G.CreateButton);
  EXPECT_EQ(G.Worker, Ended);
  Click(G.ResumeButton);
  ASSERT_TRUE(Settle(G, 1001));
  Click(G.DeleteButton);
  EXPECT_EQ(G.Worker, nullptr);
  Click(G.CreateButton);
  ASSERT_TRUE(Settle(G, 1002));
  // Comparing with Ended would prove nothing, since a new worker may be given the deleted one's
  // address.
  EXPECT_NE(G.Worker, nullptr);
}

TEST_P(WorkerTest, WakingAnIdleWorkerKTimesGivesKLinesCountingOn) {
  const TGroupView G = Group(GetParam());
  Click(G.CreateButton);
  ASSERT_TRUE(Settle(G, 1));
  // Settled after each click, so a missing line shows at its own K. After K = 20 there are 21
  // lines, counts 0 to 20.
  for (int K = 1; K <= 20; ++K) {
    Click(G.ResumeButton);
    ASSERT_TRUE(Settle(G, 1 + K));
  }
  const std::vector<std::string> All = Lines(Form1->Memo1);
  for (std::size_t I = 0; I < All.size(); ++I) {
    std::smatch M;
    ASSERT_TRUE(std::regex_match(All[I], M, kPassLine)) << All[I];
    EXPECT_EQ(M[3].str(), std::to_string(I));
  }
}

INSTANTIATE_TEST_SUITE_P(BothGroups, WorkerTest, ::testing::Values(1, 2),
                         [](const auto& Info) { return "Group" + std::to_string(Info.param); });

// Timers wake both workers; their lines interleave, each worker's in order.
TEST_F(MainWindowTest, TwoWorkersUnderTimersInterleaveTheirLines) {
  TWatchdog Dog("two workers under timers");
  const TGroupView G1 = Group(1), G2 = Group(2);
  Click(G1.CreateButton);
  Click(G2.CreateButton);
  ASSERT_TRUE(LoopUntil([&] { return LineCount() == 2; }));
  for (const TGroupView* G : {&G1, &G2}) {
    G->Intervals->SetItemIndex(1);
    Run(G->Interval);
  }
  ASSERT_TRUE(LoopUntil([&] { return LineCount() >= 22; }));
  // The timers stop before the wait for rest, because a later tick could wake a worker again while
  // the lines are being checked.
  Click(Form1->Button11);
  EXPECT_FALSE(G1.Timer->Enabled());
  EXPECT_FALSE(G2.Timer->Enabled());
  ASSERT_TRUE(LoopUntil([&] { return AtRest(G1.Worker) && AtRest(G2.Worker); }));
  // Indexed by group number, so element 0 is unused. Each element holds the count expected next:
  // lines from groups 1, 2, 1 must show 0, 0, 1 and leave Next[1] at 2 and Next[2] at 1.
  int Next[3] = {0, 0, 0};
  for (const std::string& Line : Lines(Form1->Memo1)) {
    std::smatch M;
    ASSERT_TRUE(std::regex_match(Line, M, kPassLine)) << Line;
    const int Number = M[1].matched ? 2 : 1;
    EXPECT_EQ(M[2].str(), std::to_string(Group(Number).Worker->ThreadID()));
    EXPECT_EQ(std::stoi(M[3].str()), Next[Number]++);
  }
  // Next now holds each group's number of lines. The total of 22 alone could be 20 and 2, so each
  // group must show its own share.
  EXPECT_GE(Next[1], 5);
  EXPECT_GE(Next[2], 5);
}

}  // namespace
