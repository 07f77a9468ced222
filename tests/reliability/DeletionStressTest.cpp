// The delete command in every worker state, many times over with random
// timing, while the other group's worker runs under its timer: every deletion
// returns, the identity edit goes, a pass under way gets its line exactly
// once, and no line of the deleted worker follows.
//
// SMT_STRESS_SEED replays a run; SMT_STRESS_SCALE (percent) scales the
// counts; SMT_STRESS_ENDING_SECONDS bounds the time spent on each of the
// states that need a worker's 1001 passes. Sanitizer builds lower both
// defaults.
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>
#include <tuple>

#include "support/MainWindow.h"
#include "support/Watchdog.h"

#ifndef SMT_STRESS_DEFAULT_SCALE
#define SMT_STRESS_DEFAULT_SCALE 100
#endif
#ifndef SMT_STRESS_DEFAULT_ENDING_SECONDS
#define SMT_STRESS_DEFAULT_ENDING_SECONDS 12
#endif

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

enum class TDeleteState { Idle, LineWaits, AfterLine, Held, Ending, Ended };

const char* Name(TDeleteState S) {
  switch (S) {
    case TDeleteState::Idle:
      return "Idle";
    case TDeleteState::LineWaits:
      return "LineWaits";
    case TDeleteState::AfterLine:
      return "AfterLine";
    case TDeleteState::Held:
      return "Held";
    case TDeleteState::Ending:
      return "Ending";
    case TDeleteState::Ended:
      return "Ended";
  }
  return "?";
}

// Lines of the deleted worker, counting its first: a pass under way when the
// delete comes is completed, nothing more.
int LinesAfterDelete(TDeleteState S) {
  switch (S) {
    case TDeleteState::Idle:
      return 1;
    case TDeleteState::LineWaits:
    case TDeleteState::AfterLine:
    case TDeleteState::Held:
      return 2;
    case TDeleteState::Ending:
    case TDeleteState::Ended:
      return 1001;
  }
  return -1;
}

std::uint64_t EnvNumber(const char* Name, std::uint64_t Default) {
  const char* Text = std::getenv(Name);
  return Text ? std::strtoull(Text, nullptr, 10) : Default;
}

// What the test is doing, for the watchdog's report.
std::atomic<int> GIteration{0};
std::atomic<const char*> GPhase{"start"};
std::atomic<std::uint32_t> GWorkerId{0};
std::atomic<std::uint32_t> GOtherId{0};

// A parsed pass line.
struct TPassLine {
  int Group = 0;
  std::uint32_t Id = 0;
  std::uint32_t Count = 0;
};

bool ParseNumber(std::string_view& Text, std::string_view Before, std::uint32_t& Value) {
  if (Text.substr(0, Before.size()) != Before) {
    return false;
  }
  Text.remove_prefix(Before.size());
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  if (Error != std::errc() || End == Text.data()) {
    return false;
  }
  Text.remove_prefix(static_cast<std::size_t>(End - Text.data()));
  return true;
}

bool ParsePassLine(std::string_view Text, TPassLine& Line) {
  Line.Group = Text.substr(0, 10) == "          " ? 2 : 1;
  if (Line.Group == 2) {
    Text.remove_prefix(10);
  }
  std::uint32_t Span = 0;
  return ParseNumber(Text, "ID:", Line.Id) && ParseNumber(Text, "  count=", Line.Count) &&
         ParseNumber(Text, "  d(ms)=", Span) && Text.empty();
}

class DeletionStressTest : public MainWindowTest,
                           public ::testing::WithParamInterface<std::tuple<int, TDeleteState>> {
 protected:
  // The worker each group's lines must come from, and the count its next
  // line must show.
  struct TTrack {
    std::uint32_t Id = 0;
    std::uint32_t Next = 0;
  };

  void StartWorker(const TGroupView& G) {
    Run(G.Create);
    FTrack[G.Number] = {G.Worker->ThreadID(), 0};
  }

  // Reads the lines added since the last look; each must be the next line of
  // its group's live worker.
  void Scan() {
    TStrings* List = Form1->Memo1->Lines();
    for (const int Count = List->Count(); FRead < Count; ++FRead) {
      const std::string Text = List->Strings(FRead);
      TPassLine Line;
      ASSERT_TRUE(ParsePassLine(Text, Line)) << "not a pass line: " << Text;
      TTrack& Track = FTrack[Line.Group];
      ASSERT_EQ(Line.Id, Track.Id)
          << "line of a worker no longer in group " << Line.Group << ": " << Text;
      ASSERT_EQ(Line.Count, Track.Next) << Text;
      ++Track.Next;
    }
    if (FRead > 20000) {
      Form1->Memo1->Clear();
      FRead = 0;
    }
  }

  // Runs queued requests, without the loop, until Done holds.
  bool PumpUntil(const std::function<bool()>& Done) {
    const auto Limit = TClock::now() + 20s;
    while (!Done()) {
      if (TClock::now() > Limit) {
        return false;
      }
      if (!TSyncQueue::Instance().RunPending()) {
        std::this_thread::yield();
      }
    }
    return true;
  }

  // Waits, without running anything queued, until Done holds.
  static bool WaitUntil(const std::function<bool()>& Done) {
    const auto Limit = TClock::now() + 20s;
    while (!Done()) {
      if (TClock::now() > Limit) {
        return false;
      }
      std::this_thread::yield();
    }
    return true;
  }

  // Lets the other group's timer tick and its worker come to a known point:
  // resting, or its request queued. Returns how many requests are queued.
  std::size_t SteadyOther(const TGroupView& Other) {
    ProcessWaitingEvents();
    Scan();
    TSmThread* Worker = Other.Worker;
    if (Worker->Finished()) {
      Run(Other.Delete);
      StartWorker(Other);
      GOtherId = Other.Worker->ThreadID();
      Other.Intervals->SetItemIndex(1);
      Run(Other.Interval);
      Worker = Other.Worker;
    }
    // Now and then wake it as a tick would, so its request meets ours.
    if (FRandom() % 4 == 0) {
      Run(Other.Tick);
    }
    TSyncQueue& Queue = TSyncQueue::Instance();
    std::size_t Queued = 0;
    EXPECT_TRUE(WaitUntil([&] {
      Queued = Queue.PendingCount();
      return (Worker->Suspended() && Queued == 0) || (!Worker->Suspended() && Queued == 1);
    })) << "the other group's worker neither rests nor waits for its line";
    return Queued;
  }

  // Random busy work or yields before the delete, so it falls at varied
  // points of the worker's way.
  void Jitter() {
    switch (FRandom() % 3) {
      case 0:
        break;
      case 1:
        for (unsigned I = FRandom() % 50; I > 0; --I) {
          std::this_thread::yield();
        }
        break;
      default: {
        const auto Until = TClock::now() + std::chrono::microseconds(FRandom() % 300);
        while (TClock::now() < Until) {
        }
      }
    }
  }

  // 1000 more passes, driven without the loop: resume, run the line, wait for
  // the worker to suspend itself.
  void RunToLastPass(const TGroupView& G) {
    TTrack& Track = FTrack[G.Number];
    while (Track.Next < 1001) {
      const std::uint32_t Want = Track.Next + 1;
      G.Worker->Resume();
      ASSERT_TRUE(PumpUntil([&] {
        Scan();
        return Track.Next == Want && G.Worker->Suspended();
      })) << "pass "
          << Want;
    }
  }

  // Brings the group's fresh worker into State, ending just before the delete.
  void Prepare(const TGroupView& G, const TGroupView& Other, TDeleteState State) {
    StartWorker(G);
    GWorkerId = G.Worker->ThreadID();
    TSmThread* Worker = G.Worker;
    ASSERT_TRUE(PumpUntil([&] {
      Scan();
      return FTrack[G.Number].Next == 1 && Worker->Suspended();
    }));
    if (State == TDeleteState::Ending || State == TDeleteState::Ended) {
      RunToLastPass(G);
    }
    const std::size_t Queued = SteadyOther(Other);
    TSyncQueue& Queue = TSyncQueue::Instance();
    auto OwnRequestQueued = [&] { return Queue.PendingCount() == Queued + 1; };
    switch (State) {
      case TDeleteState::Idle:
        break;
      case TDeleteState::LineWaits:
        Worker->Resume();
        ASSERT_TRUE(WaitUntil(OwnRequestQueued));
        break;
      case TDeleteState::AfterLine:
        // The worker may already rest again when the delete comes.
        Worker->Resume();
        ASSERT_TRUE(WaitUntil(OwnRequestQueued));
        Queue.RunPending();
        break;
      case TDeleteState::Held:
        Worker->Resume();
        ASSERT_TRUE(WaitUntil(OwnRequestQueued));
        Run(G.Suspend);
        ASSERT_TRUE(Worker->Suspended());
        if (FRandom() % 2 == 0) {
          Queue.RunPending();  // a held worker's line is still appended
        }
        break;
      case TDeleteState::Ending:
        // The wake-up after the last pass: its termination handler is queued.
        Worker->Resume();
        ASSERT_TRUE(WaitUntil(OwnRequestQueued));
        break;
      case TDeleteState::Ended:
        Worker->Resume();
        ASSERT_TRUE(PumpUntil([&] { return Worker->Finished(); }));
        ASSERT_EQ(Worker->IdValue(), 0u);
        break;
    }
  }

  void DeleteOnce(const TGroupView& G, const TGroupView& Other, TDeleteState State) {
    GPhase = "preparing";
    ASSERT_NO_FATAL_FAILURE(Prepare(G, Other, State));
    Jitter();
    GPhase = "deleting";
    Run(G.Delete);
    GPhase = "checking";
    ASSERT_EQ(G.Worker, nullptr);
    ASSERT_EQ(G.IdPanel->ControlCount(), 0);
    ASSERT_NO_FATAL_FAILURE(Scan());
    ASSERT_EQ(FTrack[G.Number].Next, static_cast<std::uint32_t>(LinesAfterDelete(State)));
    // Whatever is still queued or due must bring no line of it.
    ProcessWaitingEvents();
    TSyncQueue::Instance().RunPending();
    ASSERT_NO_FATAL_FAILURE(Scan());
    ASSERT_EQ(FTrack[G.Number].Next, static_cast<std::uint32_t>(LinesAfterDelete(State)));
  }

  std::mt19937 FRandom;
  TTrack FTrack[3];
  int FRead = 0;
};

TEST_P(DeletionStressTest, EveryDeletionReturnsAndLeavesNothingBehind) {
  const auto [Number, State] = GetParam();
  const TGroupView G = Group(Number);
  const TGroupView Other = Group(3 - Number);
  const std::uint64_t Seed = EnvNumber("SMT_STRESS_SEED", std::random_device()());
  FRandom.seed(static_cast<std::mt19937::result_type>(Seed));
  const std::uint64_t Scale = EnvNumber("SMT_STRESS_SCALE", SMT_STRESS_DEFAULT_SCALE);
  const bool LongStates = State == TDeleteState::Ending || State == TDeleteState::Ended;
  const auto Budget = std::chrono::seconds(
      EnvNumber("SMT_STRESS_ENDING_SECONDS", SMT_STRESS_DEFAULT_ENDING_SECONDS));
  const int Wanted = static_cast<int>(std::max<std::uint64_t>(1, 1000 * Scale / 100));

  TWatchdog Dog(std::string("deleting in state ") + Name(State), 600s, [=] {
    return "group " + std::to_string(Number) + ", state " + Name(State) + ", iteration " +
           std::to_string(GIteration.load()) + ", " + GPhase.load() + ", worker " +
           std::to_string(GWorkerId.load()) + ", other group's worker " +
           std::to_string(GOtherId.load()) + ", seed " + std::to_string(Seed);
  });

  StartWorker(Other);
  GOtherId = Other.Worker->ThreadID();
  Other.Intervals->SetItemIndex(1);
  Run(Other.Interval);

  const auto Start = TClock::now();
  int Done = 0;
  for (; Done < Wanted; ++Done) {
    if (LongStates && TClock::now() - Start > Budget) {
      break;
    }
    GIteration = Done;
    ASSERT_NO_FATAL_FAILURE(DeleteOnce(G, Other, State))
        << "iteration " << Done << ", replay with SMT_STRESS_SEED=" << Seed;
  }
  EXPECT_GT(FTrack[Other.Number].Next, 0u) << "the other group's worker never ran";
  RecordProperty("deletions", Done);
  std::printf(
      "group %d, %s: %d deletions in %lld ms (seed %llu)\n", Number, Name(State), Done,
      static_cast<long long>(
          std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - Start).count()),
      static_cast<unsigned long long>(Seed));
  if (!LongStates) {
    EXPECT_EQ(Done, Wanted);
  }
}

INSTANTIATE_TEST_SUITE_P(
    States, DeletionStressTest,
    ::testing::Combine(::testing::Values(1, 2),
                       ::testing::Values(TDeleteState::Idle, TDeleteState::LineWaits,
                                         TDeleteState::AfterLine, TDeleteState::Held,
                                         TDeleteState::Ending, TDeleteState::Ended)),
    [](const auto& Info) {
      return "Group" + std::to_string(std::get<0>(Info.param)) + "_" +
             Name(std::get<1>(Info.param));
    });

}  // namespace
