// Each group command in each worker state, for both groups: the lines it
// leads to, the worker's resulting state, and the group's timer and list.
#include <tuple>

#include "support/MainWindow.h"

namespace {

// Drives one group's commands through two parameterised suites, each crossing a table of cases
// with groups 1 and 2. The worker suite brings the group's worker into a starting state, issues
// one command, waits until the expected number of lines is in the shared list, and then checks the
// worker and its identity edit. An extra wake-up at the end tells an idle worker from a held one.
// The timer suite sets the list and timer directly, issues the command and compares both at once,
// without waiting. Both suites issue commands through the same helper, which calls the group's
// handlers.
enum class TCommand { Create, Suspend, Resume, Delete, IntervalNonZero, IntervalZero, Tick };

// These words become part of the generated test names, so they hold only letters and digits. The
// non-zero interval reads "Interval2000" because the worker suite chooses item 5 for it.
const char* Name(TCommand C) {
  switch (C) {
    case TCommand::Create:
      return "Create";
    case TCommand::Suspend:
      return "Suspend";
    case TCommand::Resume:
      return "Resume";
    case TCommand::Delete:
      return "Delete";
    case TCommand::IntervalNonZero:
      return "Interval2000";
    case TCommand::IntervalZero:
      return "IntervalStop";
    case TCommand::Tick:
      return "Tick";
  }
  // Reached only by a value outside the enumerators; with no default label, a compiler can warn
  // when a new command has no name.
  return "?";
}

struct TWorkerCase {
  TWorkerState State;
  TCommand Command;
  // A total that includes the lines made while preparing the state: an idle worker starts with 1,
  // so Suspend leaves 1 and Resume gives 2.
  int Lines;  // in the shared list once the worker rests
  TWorkerState Result;
};

using S = TWorkerState;
using C = TCommand;

// Effect of each command on the worker.
const TWorkerCase kWorkerCases[] = {
    {S::NoWorker, C::Create, 1, S::Idle},
    {S::NoWorker, C::Suspend, 0, S::NoWorker},
    {S::NoWorker, C::Resume, 0, S::NoWorker},
    {S::NoWorker, C::Delete, 0, S::NoWorker},
    {S::NoWorker, C::IntervalNonZero, 0, S::NoWorker},
    {S::NoWorker, C::IntervalZero, 0, S::NoWorker},
    {S::NoWorker, C::Tick, 0, S::NoWorker},
    {S::Idle, C::Create, 1, S::Idle},
    {S::Idle, C::Suspend, 1, S::Idle},
    {S::Idle, C::Resume, 2, S::Idle},
    {S::Idle, C::Delete, 1, S::NoWorker},
    {S::Idle, C::IntervalNonZero, 2, S::Idle},
    {S::Idle, C::IntervalZero, 1, S::Idle},
    {S::Idle, C::Tick, 2, S::Idle},
    {S::InPass, C::Create, 2, S::Idle},
    {S::InPass, C::Suspend, 2, S::Held},
    {S::InPass, C::Resume, 2, S::Idle},
    {S::InPass, C::Delete, 2, S::NoWorker},
    {S::InPass, C::IntervalNonZero, 2, S::Idle},
    {S::InPass, C::IntervalZero, 2, S::Idle},
    {S::InPass, C::Tick, 2, S::Idle},
    {S::Held, C::Create, 2, S::Held},
    {S::Held, C::Suspend, 2, S::Held},
    {S::Held, C::Resume, 2, S::Idle},
    {S::Held, C::Delete, 2, S::NoWorker},
    {S::Held, C::IntervalNonZero, 2, S::Idle},
    {S::Held, C::IntervalZero, 2, S::Held},
    {S::Ended, C::Create, 1001, S::Ended},
    {S::Ended, C::Suspend, 1001, S::Ended},
    {S::Ended, C::Resume, 1001, S::Ended},
    {S::Ended, C::Delete, 1001, S::NoWorker},
    {S::Ended, C::IntervalNonZero, 1001, S::Ended},
    {S::Ended, C::IntervalZero, 1001, S::Ended},
    {S::Ended, C::Tick, 1001, S::Ended},
};

class CommandTest : public MainWindowTest {
 protected:
  // Issues a command as its handler receives it; an interval choice picks
  // Chosen (the worker table uses "2000" and "Стоп").
  static void Issue(const TGroupView& G, TCommand Command, int Chosen) {
    switch (Command) {
      case C::Create:
        Run(G.Create);
        break;
      case C::Suspend:
        Run(G.Suspend);
        break;
      case C::Resume:
        Run(G.Resume);
        break;
      case C::Delete:
        Run(G.Delete);
        break;
      // Both interval commands take the same path; only Chosen tells them apart.
      case C::IntervalNonZero:
      case C::IntervalZero:
        // The item is set before the handler runs because the outcome depends on it: choosing item
        // 1 must give a 100 ms timer.
        G.Intervals->SetItemIndex(Chosen);
        Run(G.Interval);
        break;
      case C::Tick:
        Run(G.Tick);
        break;
    }
  }
};

class WorkerCommand : public CommandTest,
                      public ::testing::WithParamInterface<std::tuple<int, TWorkerCase>> {};

TEST_P(WorkerCommand, LeadsToTheStatedLinesAndState) {
  const auto& [Number, Case] = GetParam();
  TWatchdog Dog(std::string(Name(Case.State)) + " x " + Name(Case.Command),
                std::chrono::seconds(120));
  const TGroupView G = Group(Number);
  Prepare(G, Case.State);
  // A copy from before the command, used only to compare addresses, so it does no harm if the
  // command deletes the worker.
  TSmThread* const Before = G.Worker;

  Issue(G, Case.Command, Case.Command == C::IntervalNonZero ? 5 : 0);
  // A fatal check, since the line counts below mean nothing until the worker has come to rest.
  ASSERT_TRUE(Settle(G, Case.Lines)) << "lines: " << LineCount();
  // A 2000 ms period cannot tick before these checks end.
  switch (Case.Result) {
    case S::NoWorker:
      EXPECT_EQ(G.Worker, nullptr);
      EXPECT_EQ(G.IdPanel->ControlCount(), 0) << "the identity edit must be gone";
      break;
    // An ended worker still occupies its slot, but its identity value is zero and its edit has
    // left the panel.
    case S::Ended:
      ASSERT_NE(G.Worker, nullptr);
      EXPECT_TRUE(G.Worker->Finished());
      EXPECT_FALSE(G.Worker->Suspended());
      EXPECT_EQ(G.Worker->IdValue(), 0u);
      EXPECT_EQ(G.IdPanel->ControlCount(), 0);
      break;
    case S::Idle:
    case S::Held: {
      ASSERT_NE(G.Worker, nullptr);
      // From an empty slot Create makes a new worker, so there is no earlier one to compare with.
      if (Case.State != S::NoWorker) {
        EXPECT_EQ(G.Worker, Before) << "the slot keeps its worker";
      }
      // Idle and held workers both read as suspended, so this check cannot separate them; the
      // wake-up below does.
      EXPECT_TRUE(G.Worker->Suspended());
      EXPECT_EQ(G.IdPanel->ControlCount(), 1);
      // A held worker completes its pass on the next wake-up, adding no line;
      // an idle one makes a new pass.
      G.Worker->Resume();
      ASSERT_TRUE(LoopUntil([&] { return AtRest(G.Worker); }));
      // Idle after Resume goes from 2 lines to 3, while a pass held by Suspend stays at 2.
      EXPECT_EQ(LineCount(), Case.Lines + (Case.Result == S::Idle ? 1 : 0));
      break;
    }
    // Catches a table row that names a pass in progress as its result.
    case S::InPass:
      FAIL() << "no command leaves a worker in a pass";
  }
  // A match at position 0 means the line starts with this group's prefix, so a line from the other
  // group fails here.
  for (const std::string& Line : Lines(Form1->Memo1)) {
    EXPECT_EQ(Line.rfind(G.Prefix + "ID:", 0), 0u) << Line;
  }
}

INSTANTIATE_TEST_SUITE_P(BothGroups, WorkerCommand,
                         ::testing::Combine(::testing::Values(1, 2),
                                            ::testing::ValuesIn(kWorkerCases)),
                         [](const auto& Info) {
                           // Gives names such as Group1_Idle_Suspend, which stay unique as long as
                           // no state and command pair is repeated in the table.
                           const TWorkerCase& Case = std::get<1>(Info.param);
                           return "Group" + std::to_string(std::get<0>(Info.param)) + "_" +
                                  Name(Case.State) + "_" + Name(Case.Command);
                         });

// Effect of each command on the group's timer and interval list; the same in
// every worker state, so the idle and empty groups stand for all.
struct TTimerCase {
  const char* Name;
  bool WithWorker;
  int ItemIndexBefore;  // at that item's interval (or 1500 ms for 0 and -1)
  bool TimerOnBefore;
  TCommand Command;
  int ChosenIndex;  // for the interval command
  bool Enabled;
  unsigned Interval;
  int ItemIndex;
};

// Create resets the list and stops the timer only when the slot is empty. Resume starts the timer
// only with a non-zero item chosen, and otherwise leaves it as it was. Choosing stop sets the
// interval to 0, while choosing no item keeps the old interval.
const TTimerCase kTimerCases[] = {
    {"CreateEmptySlot", false, 2, true, C::Create, 0, false, 500, 0},
    {"CreateOccupiedSlot", true, 2, true, C::Create, 0, true, 500, 2},
    {"Suspend", true, 2, true, C::Suspend, 0, false, 500, 2},
    {"ResumeWithItemChosen", true, 2, true, C::Resume, 0, true, 500, 2},
    {"ResumeWithItemChosenStartsTimer", true, 2, false, C::Resume, 0, true, 500, 2},
    {"ResumeWithStopChosen", true, 0, false, C::Resume, 0, false, 1500, 0},
    {"ResumeWithStopChosenLeavesTimerOn", true, 0, true, C::Resume, 0, true, 1500, 0},
    {"ResumeWithNoItemChosen", true, -1, false, C::Resume, 0, false, 1500, -1},
    {"ResumeWithNoItemChosenLeavesTimerOn", false, -1, true, C::Resume, 0, true, 1500, -1},
    {"DeleteOccupiedSlot", true, 2, true, C::Delete, 0, false, 500, 2},
    {"DeleteEmptySlotLeavesTimerRunning", false, 2, true, C::Delete, 0, true, 500, 2},
    {"IntervalStop", false, 2, true, C::IntervalZero, 0, false, 0, 0},
    {"Interval100", true, 2, true, C::IntervalNonZero, 1, true, 100, 1},
    {"Interval500", true, 1, true, C::IntervalNonZero, 2, true, 500, 2},
    {"Interval1000", false, 2, false, C::IntervalNonZero, 3, true, 1000, 3},
    {"Interval1500", true, 5, true, C::IntervalNonZero, 4, true, 1500, 4},
    {"Interval2000", false, 2, true, C::IntervalNonZero, 5, true, 2000, 5},
    {"IntervalNoItemKeepsInterval", true, 3, true, C::IntervalNonZero, -1, true, 1000, -1},
    {"Tick", true, 2, true, C::Tick, 0, true, 500, 2},
};

class TimerCommand : public CommandTest,
                     public ::testing::WithParamInterface<std::tuple<int, TTimerCase>> {};

TEST_P(TimerCommand, SetsTimerAndList) {
  const auto& [Number, Case] = GetParam();
  const TGroupView G = Group(Number);
  // The worker comes before the list and timer are set, because Create on an empty slot selects
  // item 0 and stops the timer, which would undo the starting values.
  if (Case.WithWorker) {
    Prepare(G, S::Idle);
  }
  const unsigned kIntervals[] = {0, 100, 500, 1000, 1500, 2000};
  G.Intervals->SetItemIndex(Case.ItemIndexBefore);
  // Item 2 gives 500 ms. Item -1 cannot index the array, and 1500 for item 0 shows that Resume
  // leaves the interval alone.
  G.Timer->SetInterval(Case.ItemIndexBefore > 0 ? kIntervals[Case.ItemIndexBefore] : 1500);
  G.Timer->SetEnabled(Case.TimerOnBefore);

  Issue(G, Case.Command, Case.ChosenIndex);
  EXPECT_EQ(G.Timer->Enabled(), Case.Enabled);
  EXPECT_EQ(G.Timer->Interval(), Case.Interval);
  EXPECT_EQ(G.Intervals->ItemIndex(), Case.ItemIndex);
}

INSTANTIATE_TEST_SUITE_P(BothGroups, TimerCommand,
                         ::testing::Combine(::testing::Values(1, 2),
                                            ::testing::ValuesIn(kTimerCases)),
                         [](const auto& Info) {
                           // The row's own name ends the test name, so each row needs a different
                           // one made of letters, digits or underscores.
                           return "Group" + std::to_string(std::get<0>(Info.param)) + "_" +
                                  std::get<1>(Info.param).Name;
                         });

}  // namespace
