// The thread facility: every operation in every state of a thread's life.
#include <gtest/gtest.h>
#include <cstdlib>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include "SyncQueue.h"
#include "SysUtils.h"
#include "SystemIds.h"
#include "support/ProbeThread.h"
#include "support/QueuePump.h"
#include "support/SystemView.h"
#include "support/Watchdog.h"

namespace {

enum class TOp { Resume, Suspend, Terminate };

const char* Name(TThreadState S) {
  switch (S) {
    case TThreadState::Created:
      return "Created";
    case TThreadState::Running:
      return "Running";
    case TThreadState::WaitingInSync:
      return "WaitingInSync";
    case TThreadState::Idle:
      return "Idle";
    case TThreadState::Held:
      return "Held";
    case TThreadState::Ending:
      return "Ending";
    case TThreadState::Finished:
      return "Finished";
  }
  return "?";
}
const char* Name(TOp Op) {
  switch (Op) {
    case TOp::Resume:
      return "Resume";
    case TOp::Suspend:
      return "Suspend";
    case TOp::Terminate:
      return "Terminate";
  }
  return "?";
}

using S = TThreadState;

TSyncQueue& Queue() {
  return TSyncQueue::Instance();
}

// Stable: finished, or asleep on its own suspension with nothing queued.
bool Settled(TProbeThread& T) {
  return T.Finished() ||
         (Queue().PendingCount() == 0 && ThreadIsBlocked(T.ThreadID()) && !T.AtGate.load());
}

using TOwnedProbe = std::unique_ptr<TProbeThread, void (*)(TProbeThread*)>;

// A probe that its Destroy ends when the owner goes.
TOwnedProbe Own(TProbeThread* T) {
  return TOwnedProbe(T, [](TProbeThread* P) { P->Destroy(); });
}

// Brings a fresh probe into the given state.
TOwnedProbe MakeIn(TThreadState State) {
  const bool Ending = State == TThreadState::Ending || State == TThreadState::Finished;
  auto* T = new TProbeThread(Ending ? 1 : 1000000, State == TThreadState::Running);
  TOwnedProbe Probe = Own(T);
  switch (State) {
    case TThreadState::Created:
      break;
    case TThreadState::Running:
      T->Resume();
      EXPECT_TRUE(WaitUntil([&] { return T->AtGate.load(); }));
      break;
    case TThreadState::WaitingInSync:
      T->Resume();
      EXPECT_TRUE(WaitUntil([&] { return Queue().PendingCount() == 1; }));
      break;
    case TThreadState::Idle:
      T->Resume();
      EXPECT_TRUE(PumpUntil([&] { return T->Passes == 1 && Settled(*T); }));
      break;
    case TThreadState::Held:
      T->Resume();
      EXPECT_TRUE(WaitUntil([&] { return Queue().PendingCount() == 1; }));
      T->Suspend();
      EXPECT_TRUE(PumpUntil([&] { return T->HandedOver == 1 && Settled(*T); }));
      EXPECT_EQ(T->Passes, 0) << "a held thread must not count its pass";
      break;
    case TThreadState::Ending:
      T->Resume();
      // Run the pass's hand-over only; the body then returns and queues OnTerminate.
      EXPECT_TRUE(PumpUntil([&] { return T->HandedOver == 1; }));
      EXPECT_TRUE(WaitUntil([&] { return T->BodyReturned && Queue().PendingCount() == 1; }));
      break;
    case TThreadState::Finished:
      T->Resume();
      EXPECT_TRUE(PumpUntil([&] { return T->Finished(); }));
      break;
  }
  EXPECT_EQ(Name(T->State()), std::string(Name(State))) << "the thread's own reading";
  return Probe;
}

struct TOpCase {
  TThreadState State;
  TOp Op;
  std::optional<bool> SuspendedAfterOp;  // none: the thread may already rest again
  int HandedOver;                        // after the thread has settled
  int Passes;
  bool Finished;
  bool SuspendedSettled;
  TThreadState Settled;
};

class ThreadOperation : public ::testing::TestWithParam<TOpCase> {};

TEST_P(ThreadOperation, FlagAndProgressAfterOperation) {
  const TOpCase& C = GetParam();
  TWatchdog Dog(std::string(Name(C.State)) + " x " + Name(C.Op));
  auto T = MakeIn(C.State);
  switch (C.Op) {
    case TOp::Resume:
      T->Resume();
      break;
    case TOp::Suspend:
      T->Suspend();
      break;
    case TOp::Terminate:
      T->Terminate();
      break;
  }
  if (C.SuspendedAfterOp) {
    EXPECT_EQ(T->Suspended(), *C.SuspendedAfterOp);
  }
  if (C.State == TThreadState::Running) {
    T->OpenGate();
  }
  // Wait for the expected outcome, then check that the thread rests there.
  const bool Reached = PumpUntil([&] {
    return T->HandedOver == C.HandedOver && T->Passes == C.Passes && T->Finished() == C.Finished &&
           Settled(*T);
  });
  EXPECT_TRUE(Reached) << "settled at H=" << T->HandedOver << " P=" << T->Passes
                       << " finished=" << T->Finished();
  EXPECT_EQ(T->Suspended(), C.SuspendedSettled);
  EXPECT_EQ(Name(T->State()), std::string(Name(C.Settled)));
  EXPECT_EQ(T->TerminateRuns, C.Finished ? 1 : (C.State == TThreadState::Ending ? 1 : 0));
}

// A Resume is never stored; a Suspend aimed at another thread holds it at its
// next checkpoint; termination unblocks every suspension wait.
INSTANTIATE_TEST_SUITE_P(
    AllStates, ThreadOperation,
    // clang-format off
    ::testing::Values(
        //      state             op              flag          H  P  fin    flag   state settled
        TOpCase{S::Created,       TOp::Resume,    false,        1, 1, false, true,  S::Idle},
        TOpCase{S::Created,       TOp::Suspend,   true,         0, 0, false, true,  S::Created},
        TOpCase{S::Created,       TOp::Terminate, std::nullopt, 0, 0, true,  false, S::Finished},
        TOpCase{S::Running,       TOp::Resume,    false,        1, 1, false, true,  S::Idle},
        TOpCase{S::Running,       TOp::Suspend,   true,         1, 0, false, true,  S::Held},
        TOpCase{S::Running,       TOp::Terminate, false,        1, 1, true,  false, S::Finished},
        TOpCase{S::WaitingInSync, TOp::Resume,    false,        1, 1, false, true,  S::Idle},
        TOpCase{S::WaitingInSync, TOp::Suspend,   true,         1, 0, false, true,  S::Held},
        TOpCase{S::WaitingInSync, TOp::Terminate, false,        1, 1, true,  false, S::Finished},
        TOpCase{S::Idle,          TOp::Resume,    false,        2, 2, false, true,  S::Idle},
        TOpCase{S::Idle,          TOp::Suspend,   true,         1, 1, false, true,  S::Idle},
        TOpCase{S::Idle,          TOp::Terminate, std::nullopt, 1, 1, true,  false, S::Finished},
        TOpCase{S::Held,          TOp::Resume,    std::nullopt, 1, 1, false, true,  S::Idle},
        TOpCase{S::Held,          TOp::Suspend,   true,         1, 0, false, true,  S::Held},
        TOpCase{S::Held,          TOp::Terminate, std::nullopt, 1, 1, true,  false, S::Finished},
        TOpCase{S::Ending,        TOp::Resume,    false,        1, 1, true,  false, S::Finished},
        TOpCase{S::Ending,        TOp::Suspend,   true,         1, 1, false, true,  S::Ending},
        TOpCase{S::Ending,        TOp::Terminate, false,        1, 1, true,  false, S::Finished},
        TOpCase{S::Finished,      TOp::Resume,    false,        1, 1, true,  false, S::Finished},
        TOpCase{S::Finished,      TOp::Suspend,   false,        1, 1, true,  false, S::Finished},
        TOpCase{S::Finished,      TOp::Terminate, false,        1, 1, true,  false, S::Finished}),
    // clang-format on
    [](const auto& Info) {
      return std::string(Name(Info.param.State)) + "_" + Name(Info.param.Op);
    });

struct TDestroyCase {
  TThreadState State;
  int HandedOver;  // after destruction: a pass under way completes, no new one starts
};

class ThreadDestruction : public ::testing::TestWithParam<TDestroyCase> {};

TEST_P(ThreadDestruction, ReturnsAfterOnTerminateRanOnTheMainThread) {
  const TDestroyCase& C = GetParam();
  TWatchdog Dog(std::string("destroying a thread that is ") + Name(C.State));
  auto T = MakeIn(C.State);
  TProbeThread* Raw = T.get();
  std::atomic<int> HandedOver{0}, TerminateRuns{0};
  std::atomic<bool> OnMain{false};
  Raw->OnTerminate = [&](TObject* Sender) {
    EXPECT_EQ(Sender, Raw);
    HandedOver = Raw->HandedOver.load();
    ++TerminateRuns;
    OnMain = TSyncQueue::OnMainThread();
  };
  if (C.State == TThreadState::Running) {
    Raw->OpenGate();
  }
  T.reset();
  // OnTerminate runs once in a thread's life: a finished thread had it already.
  EXPECT_EQ(TerminateRuns, C.State == TThreadState::Finished ? 0 : 1);
  if (TerminateRuns == 1) {
    EXPECT_TRUE(OnMain);
    EXPECT_EQ(HandedOver, C.HandedOver);
  }
  EXPECT_EQ(Queue().PendingCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(AllStates, ThreadDestruction,
                         ::testing::Values(TDestroyCase{TThreadState::Created, 0},
                                           TDestroyCase{TThreadState::Running, 1},
                                           TDestroyCase{TThreadState::WaitingInSync, 1},
                                           TDestroyCase{TThreadState::Idle, 1},
                                           TDestroyCase{TThreadState::Held, 1},
                                           TDestroyCase{TThreadState::Ending, 1},
                                           TDestroyCase{TThreadState::Finished, 1}),
                         [](const auto& Info) { return std::string(Name(Info.param.State)); });

// A Resume or a Terminate moves a made thread's reading at once, before its
// thread has woken to it: it never reads as still waiting to start. Repeated,
// as the thread mostly has not woken yet when the state is read.
TEST(ThreadFacility, AReleasedThreadNeverReadsAsCreated) {
  TWatchdog Dog("reading released threads");
  for (int Round = 0; Round < 100; ++Round) {
    auto Resumed = MakeIn(TThreadState::Created);
    Resumed->Resume();
    ASSERT_NE(Name(Resumed->State()), std::string("Created")) << "resumed, round " << Round;
    auto Terminated = MakeIn(TThreadState::Created);
    Terminated->Terminate();
    const std::string Read = Name(Terminated->State());
    ASSERT_TRUE(Read == "Ending" || Read == "Finished") << Read << ", round " << Round;
  }
}

TEST(ThreadFacility, IdIsTheKernelThreadIdKnownAtConstruction) {
  TWatchdog Dog("thread id");
  auto T = MakeIn(TThreadState::Created);
  const std::uint32_t Id = T->ThreadID();
  EXPECT_NE(Id, GetCurrentThreadId());
  EXPECT_TRUE(SystemThreadExists(Id));
  T->Resume();
  ASSERT_TRUE(PumpUntil([&] { return T->Passes == 1; }));
  EXPECT_EQ(T->IdSeenInside, Id);
}

TEST(ThreadFacility, ExceptionInHandedOverMethodEndsTheRunBodyAndIsKept) {
  TWatchdog Dog("exception in a hand-over");
  auto T = MakeIn(TThreadState::Created);
  T->MainStep = [] { throw std::runtime_error("append failed"); };
  T->Resume();
  ASSERT_TRUE(PumpUntil([&] { return T->Finished(); }));
  EXPECT_EQ(T->HandedOver, 1);
  EXPECT_EQ(T->Passes, 0) << "the failed pass is not counted";
  EXPECT_EQ(T->TerminateRuns, 1);
  ASSERT_TRUE(T->FatalException());
  try {
    std::rethrow_exception(T->FatalException());
  } catch (const std::runtime_error& E) {
    EXPECT_STREQ(E.what(), "append failed");
  }
}

// `delete` does not compile on a thread object, even through the root class
// (the compile probes); what still reaches its destructor without Destroy, a
// derived constructor that throws, ends the thread and runs its termination
// handler before the memory goes.
TEST(ThreadFacility, ADerivedConstructorThatThrowsEndsTheThread) {
  TWatchdog Dog("a derived constructor that throws");
  class TFailing : public TThread {
   public:
    TFailing(int& TerminateRuns, std::uint32_t& Id) : TThread(true) {
      Id = ThreadID();
      OnTerminate = [&TerminateRuns](TObject*) { ++TerminateRuns; };
      throw std::runtime_error("the derived part failed");
    }

   protected:
    ~TFailing() override = default;
    void Execute() override { ADD_FAILURE() << "the run body ran"; }
  };
  int TerminateRuns = 0;
  std::uint32_t Id = 0;
  EXPECT_THROW((void)new TFailing(TerminateRuns, Id), std::runtime_error);
  EXPECT_EQ(TerminateRuns, 1);
  ASSERT_NE(Id, 0u);
  // The join returns once the thread has left its code; the system drops the
  // thread a moment later (under an emulator, many moments later).
  EXPECT_TRUE(WaitUntil([&] { return !SystemThreadExists(Id); }))
      << "the system thread is still there";
  EXPECT_EQ(Queue().PendingCount(), 0u);
}

const char* const kFromOwnThread = "A thread object cannot be destroyed from its own thread";
const char* const kFromHandOver =
    "A thread object cannot be destroyed from a method it synchronized, such as its OnTerminate "
    "handler";

// Where a thread object's own Destroy is called from, each a place that its
// thread's end would wait for.
enum class TFrom { OnTerminate, HandOver, RunBody };

struct TFromWithinCase {
  const char* Name;
  TFrom From;
  bool Caught;     // the caller catches the EThread; else it leaves the call
  bool InDestroy;  // the main thread's part runs inside the owner's Destroy, not the loop
  const char* Message;
  int Passes;  // the thread's passes by its end: one, unless the raise ended the run body
};

class DestroyFromWithin : public ::testing::TestWithParam<TFromWithinCase> {};

// Destroy from where the thread cannot end first raises at once, moves the
// thread nowhere, and leaves the object for its owner's Destroy; uncaught,
// the EThread is the thread's fatal exception like any other.
TEST_P(DestroyFromWithin, RaisesAtOnceAndTheOwnersDestroyStillEndsIt) {
  const TFromWithinCase& C = GetParam();
  struct {
    std::atomic<bool> Made{false};
    std::atomic<bool> Returned{false};
    std::string Message;
    std::chrono::steady_clock::duration Took{};
  } Attempt;
  TWatchdog Dog(std::string("Destroy from within: ") + C.Name, std::chrono::seconds(20), [&] {
    return std::string(Attempt.Made ? "the Destroy call has not come back"
                                    : "the Destroy call was not reached");
  });
  auto* Raw = new TProbeThread(1);
  TOwnedProbe T = Own(Raw);
  const auto DestroyItself = [&C, &Attempt, Raw] {
    Attempt.Made = true;
    const auto Start = std::chrono::steady_clock::now();
    try {
      Raw->Destroy();
      Attempt.Returned = true;
    } catch (const EThread& E) {
      Attempt.Took = std::chrono::steady_clock::now() - Start;
      Attempt.Message = E.Message();
      if (!C.Caught) {
        throw;
      }
    }
  };
  switch (C.From) {
    case TFrom::OnTerminate:
      Raw->OnTerminate = [Counting = Raw->OnTerminate, DestroyItself](TObject* Sender) {
        Counting(Sender);
        DestroyItself();
      };
      break;
    case TFrom::HandOver:
      Raw->MainStep = DestroyItself;
      break;
    case TFrom::RunBody:
      Raw->ThreadStep = DestroyItself;
      break;
  }
  Raw->Resume();
  if (C.InDestroy) {
    ASSERT_TRUE(WaitUntil([] { return Queue().PendingCount() == 1; }));
    T.reset();
  } else {
    ASSERT_TRUE(PumpUntil([&] { return Raw->Finished(); }));
    EXPECT_EQ(Raw->Passes, C.Passes);
    EXPECT_EQ(Raw->TerminateRuns, 1);
    if (C.Caught) {
      EXPECT_FALSE(Raw->FatalException());
    } else {
      ASSERT_TRUE(Raw->FatalException());
      try {
        std::rethrow_exception(Raw->FatalException());
      } catch (const EThread& E) {
        EXPECT_EQ(E.Message(), C.Message);
      }
    }
    T.reset();
  }
  ASSERT_TRUE(Attempt.Made);
  ASSERT_FALSE(Attempt.Returned) << "Destroy returned where it cannot have ended the thread";
  EXPECT_EQ(Attempt.Message, C.Message);
  EXPECT_LT(Attempt.Took, std::chrono::seconds(1));
  EXPECT_EQ(Queue().PendingCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Places, DestroyFromWithin,
    // clang-format off
    ::testing::Values(
        //               name                            from                caught in Destroy message         passes
        TFromWithinCase{"OnTerminate_Caught",            TFrom::OnTerminate, true,  false, kFromHandOver,  1},
        TFromWithinCase{"OnTerminate_Uncaught",          TFrom::OnTerminate, false, false, kFromHandOver,  1},
        TFromWithinCase{"OnTerminate_Caught_InDestroy",  TFrom::OnTerminate, true,  true,  kFromHandOver,  1},
        TFromWithinCase{"OnTerminate_Uncaught_InDestroy",TFrom::OnTerminate, false, true,  kFromHandOver,  1},
        TFromWithinCase{"HandOver_Caught",               TFrom::HandOver,    true,  false, kFromHandOver,  1},
        TFromWithinCase{"HandOver_Uncaught",             TFrom::HandOver,    false, false, kFromHandOver,  0},
        TFromWithinCase{"HandOver_Uncaught_InDestroy",   TFrom::HandOver,    false, true,  kFromHandOver,  0},
        TFromWithinCase{"RunBody_Caught",                TFrom::RunBody,     true,  false, kFromOwnThread, 1},
        TFromWithinCase{"RunBody_Uncaught",              TFrom::RunBody,     false, false, kFromOwnThread, 0}),
    // clang-format on
    [](const auto& Info) { return std::string(Info.param.Name); });

// The construction's last step starts a thread made to run at once and leaves
// one made suspended waiting for its first Resume.
class AfterConstructionTest : public ::testing::TestWithParam<bool> {};

TEST_P(AfterConstructionTest, StartsOnlyAThreadNotCreatedSuspended) {
  TWatchdog Dog("the construction's last step");
  class TOneShot : public TThread {
   public:
    explicit TOneShot(bool CreateSuspended) : TThread(CreateSuspended) {}
    std::atomic<bool> Ran{false};

   protected:
    void Execute() override { Ran = true; }
  };
  const bool CreateSuspended = GetParam();
  std::unique_ptr<TOneShot, void (*)(TOneShot*)> T(new TOneShot(CreateSuspended),
                                                   [](TOneShot* P) { P->Destroy(); });
  T->AfterConstruction();
  if (CreateSuspended) {
    EXPECT_TRUE(T->Suspended()) << "a thread made suspended was started";
    T->Terminate();
  } else {
    ASSERT_TRUE(PumpUntil([&] { return T->Finished(); }));
    EXPECT_TRUE(T->Ran);
  }
}

INSTANTIATE_TEST_SUITE_P(CreateSuspended, AfterConstructionTest, ::testing::Bool());

// The first exception of a thread's end is the one it keeps: the run body's,
// else the termination handler's, which Synchronize raises again in the thread.
struct TKeptCase {
  const char* Name;
  bool HandOverThrows;
  const char* Kept;
};

class KeptException : public ::testing::TestWithParam<TKeptCase> {};

TEST_P(KeptException, IsTheFirstOfTheThreadsEnd) {
  TWatchdog Dog("exceptions at a thread's end");
  auto T = MakeIn(TThreadState::Created);
  T->OnTerminate = [](TObject*) { throw std::runtime_error("handler failed"); };
  if (GetParam().HandOverThrows) {
    T->MainStep = [] { throw std::runtime_error("append failed"); };
  } else {
    T->Terminate();
  }
  T->Resume();
  ASSERT_TRUE(PumpUntil([&] { return T->Finished(); }));
  ASSERT_TRUE(T->FatalException());
  try {
    std::rethrow_exception(T->FatalException());
  } catch (const std::runtime_error& E) {
    EXPECT_STREQ(E.what(), GetParam().Kept);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptException,
                         ::testing::Values(TKeptCase{"RunBodyAndHandler", true, "append failed"},
                                           TKeptCase{"HandlerOnly", false, "handler failed"}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

class TOrderThread : public TThread {
 public:
  TOrderThread(std::vector<std::string>& Log, std::string Tag, int Count)
      : TThread(true), FLog(Log), FTag(std::move(Tag)), FCount(Count) {}

 protected:
  void Execute() override {
    for (int I = 0; I < FCount; ++I) {
      Synchronize([this, I] { FLog.push_back(FTag + std::to_string(I)); });
    }
  }

 private:
  std::vector<std::string>& FLog;
  std::string FTag;
  int FCount;
};

TEST(Synchronize, RequestsOfTwoThreadsRunInQueueOrder) {
  TWatchdog Dog("two threads synchronizing");
  std::vector<std::string> Log;
  auto* A = new TOrderThread(Log, "a", 1);
  auto* B = new TOrderThread(Log, "b", 1);
  A->Resume();
  ASSERT_TRUE(WaitUntil([] { return Queue().PendingCount() == 1; }));
  B->Resume();
  ASSERT_TRUE(WaitUntil([] { return Queue().PendingCount() == 2; }));
  ASSERT_TRUE(PumpUntil([&] { return A->Finished() && B->Finished(); }));
  EXPECT_EQ(Log, (std::vector<std::string>{"a0", "b0"}));
  A->Destroy();
  B->Destroy();
}

TEST(Synchronize, EachThreadsRequestsStayInOrderUnderContention) {
  TWatchdog Dog("two threads synchronizing many times");
  std::vector<std::string> Log;
  constexpr int kCount = 500;
  auto* A = new TOrderThread(Log, "a", kCount);
  auto* B = new TOrderThread(Log, "b", kCount);
  A->Resume();
  B->Resume();
  ASSERT_TRUE(PumpUntil([&] { return A->Finished() && B->Finished(); }));
  ASSERT_EQ(Log.size(), 2u * kCount);
  int NextA = 0, NextB = 0;
  for (const std::string& Entry : Log) {
    int& Next = Entry[0] == 'a' ? NextA : NextB;
    EXPECT_EQ(std::stoi(Entry.substr(1)), Next++);
  }
  A->Destroy();
  B->Destroy();
}

// A program started with its standard input closed gets descriptor 0 for the
// queue's wake-up where that is a descriptor; it is one like any other.
TEST(SynchronizeDeathTest, QueueWorksWhenStartedWithStandardInputClosed) {
  if (std::getenv("SMT_EMULATOR") != nullptr) {
    GTEST_SKIP() << "the test starts its own program again, which only the kernel can run "
                    "here, and this machine's kernel does not run programs of the build's "
                    "architecture";
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        CloseStandardInput();
        std::vector<std::string> Log;
        auto* T = new TOrderThread(Log, "a", 1);
        T->Resume();
        if (!PumpUntil([&] { return T->Finished(); })) {
          std::_Exit(2);
        }
        T->Destroy();
        std::_Exit(Log == std::vector<std::string>{"a0"} ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(Synchronize, OnTheMainThreadRunsAtOnce) {
  struct TDirect : TThread {
    TDirect() : TThread(true) {}
    void Execute() override {}
    void CallHere(bool& Ran) {
      Synchronize([&] { Ran = true; });
    }
  };
  auto* T = new TDirect;
  bool Ran = false;
  T->CallHere(Ran);
  EXPECT_TRUE(Ran);
  EXPECT_EQ(Queue().PendingCount(), 0u);
  T->Destroy();
}

}  // namespace

// Tests switch thread creation failures on here; the program has no such hook.
static std::atomic<int> GThreadCreateError{0};
extern "C" int SmtSeamThreadCreateError() {
  return GThreadCreateError.load();
}

// Stops one chosen thread at the last moment before it finishes, after its
// run and its OnTerminate, until the test lets it go.
class TEndingGate {
 public:
  void Hold(std::uint32_t ThreadId) { FHeld = ThreadId; }
  void Release() {
    std::lock_guard Guard(FLock);
    FReleased = true;
    FChanged.notify_all();
  }
  bool Arrived() const { return FArrived.load(); }
  bool Left() const { return FLeft.load(); }

  void Pass() {
    if (FHeld.load() != GetCurrentThreadId()) {
      return;
    }
    std::unique_lock Lock(FLock);
    FArrived = true;
    FChanged.wait(Lock, [this] { return FReleased; });
    FLeft = true;
  }

 private:
  std::atomic<std::uint32_t> FHeld{0};
  std::mutex FLock;
  std::condition_variable FChanged;
  bool FReleased = false;
  std::atomic<bool> FArrived{false};
  std::atomic<bool> FLeft{false};
};

static TEndingGate* GEndingGate = nullptr;
extern "C" void SmtSeamThreadEnding() {
  if (TEndingGate* Gate = GEndingGate) {
    Gate->Pass();
  }
}

enum class TLetGo { Resume, Terminate, Destroy };

class SuspendWhileEnding : public ::testing::TestWithParam<TLetGo> {
 protected:
  void SetUp() override { GEndingGate = &Gate; }
  void TearDown() override { GEndingGate = nullptr; }
  TEndingGate Gate;
};

// A Suspend from the main thread that meets a thread between its last
// checkpoint and its finish still holds it: it ends only when resumed, or
// when its termination is requested.
TEST_P(SuspendWhileEnding, HoldsTheThreadUntilItIsLetGo) {
  TWatchdog Dog("a thread suspended while it ends");
  auto* T = new TProbeThread(1);
  Gate.Hold(T->ThreadID());
  T->Resume();
  ASSERT_TRUE(PumpUntil([&] { return Gate.Arrived(); }));
  ASSERT_EQ(T->TerminateRuns, 1);
  ASSERT_FALSE(T->Finished());
  T->Suspend();
  EXPECT_TRUE(T->Suspended());
  Gate.Release();

  // From the gate on, nothing but its own suspension can put the thread to
  // sleep before it finishes.
  ASSERT_TRUE(
      WaitUntil([&] { return Gate.Left() && (T->Finished() || ThreadIsBlocked(T->ThreadID())); }));
  EXPECT_FALSE(T->Finished()) << "the held thread ended without being resumed";
  EXPECT_TRUE(T->Suspended());

  switch (GetParam()) {
    case TLetGo::Resume:
      T->Resume();
      break;
    case TLetGo::Terminate:
      T->Terminate();
      break;
    case TLetGo::Destroy:
      T->Destroy();
      EXPECT_EQ(Queue().PendingCount(), 0u);
      return;
  }
  ASSERT_TRUE(WaitUntil([&] { return T->Finished(); }));
  EXPECT_FALSE(T->Suspended());
  EXPECT_EQ(T->TerminateRuns, 1);
  T->Destroy();
}

INSTANTIATE_TEST_SUITE_P(ThenLetGoBy, SuspendWhileEnding,
                         ::testing::Values(TLetGo::Resume, TLetGo::Terminate, TLetGo::Destroy),
                         [](const auto& Info) {
                           switch (Info.param) {
                             case TLetGo::Resume:
                               return "Resume";
                             case TLetGo::Terminate:
                               return "Terminate";
                             case TLetGo::Destroy:
                               return "Destroy";
                           }
                           return "?";
                         });

TEST(ThreadFacility, CreationFailureRaisesThreadCreationError) {
  GThreadCreateError = EAGAIN;
  try {
    TProbeThread T;
    ADD_FAILURE() << "construction should fail";
  } catch (const EThread& E) {
    EXPECT_EQ(E.Message(), "Thread creation error: " + SysErrorMessage(EAGAIN));
  }
  GThreadCreateError = 0;
  EXPECT_EQ(Queue().PendingCount(), 0u);
}
