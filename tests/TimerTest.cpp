// The timer: when it ticks, when a change restarts it, and that late ticks
// do not pile up.
#include <gtest/gtest.h>

#include <QTimer>
#include <chrono>
#include <thread>

#include "ExtCtrls.h"
#include "Forms.h"
#include "SyncQueue.h"
#include "support/QtLoop.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A timer owned by the test, recording when it ticked.
struct TTickLog {
  TTickLog() : Timer(new TTimer(nullptr)) {
    Timer->OnTimer = [this](TObject* Sender) {
      EXPECT_EQ(Sender, Timer);
      EXPECT_TRUE(TSyncQueue::OnMainThread());
      Ticks.push_back(Clock::now());
    };
  }
  ~TTickLog() { Timer->Destroy(); }
  TTimer* Timer;
  std::vector<Clock::time_point> Ticks;
};

struct TSilentCase {
  const char* Name;
  bool Enabled;
  uint32_t Interval;
};

class TimerSilenceTest : public ::testing::TestWithParam<TSilentCase> {};

TEST_P(TimerSilenceTest, DoesNotTickWhileAReferenceTimerTicksFiveTimes) {
  TTickLog Reference;
  Reference.Timer->SetInterval(20);
  TTickLog Quiet;
  Quiet.Timer->SetEnabled(GetParam().Enabled);
  Quiet.Timer->SetInterval(GetParam().Interval);
  ASSERT_TRUE(LoopUntil([&] { return Reference.Ticks.size() >= 5; }));
  EXPECT_TRUE(Quiet.Ticks.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TimerSilenceTest,
                         ::testing::Values(TSilentCase{"IntervalZero", true, 0},
                                           TSilentCase{"Disabled", false, 10}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Counts the timer events that reach plain QObjects, which is what a
// timer's tick target is; Qt's own timers tick objects of their own classes.
class TPlainTimerEvents : public QObject {
 public:
  TPlainTimerEvents() { QCoreApplication::instance()->installEventFilter(this); }
  ~TPlainTimerEvents() override { QCoreApplication::instance()->removeEventFilter(this); }
  int Count = 0;

 protected:
  bool eventFilter(QObject* Receiver, QEvent* Event) override {
    if (Event->type() == QEvent::Timer && Receiver->metaObject() == &QObject::staticMetaObject) {
      ++Count;
    }
    return false;
  }
};

// Each change stops the system timer it started before: none is left waking
// the loop after the timer is stopped.
TEST(TimerStopTest, LeavesNoSystemTimerTicking) {
  TTickLog Quiet;
  Quiet.Timer->SetInterval(1);
  Quiet.Timer->SetInterval(2);
  Quiet.Timer->SetEnabled(false);
  TPlainTimerEvents Events;
  QTimer Reference;
  int ReferenceTicks = 0;
  QObject::connect(&Reference, &QTimer::timeout, [&] { ++ReferenceTicks; });
  Reference.start(20);
  ASSERT_TRUE(LoopUntil([&] { return ReferenceTicks >= 5; }));
  EXPECT_EQ(Events.Count, 0);
  EXPECT_TRUE(Quiet.Ticks.empty());
}

struct TChangeCase {
  const char* Name;
  std::function<void(TTimer&)> Change;
  bool Restarts;
  int NextTickAfterChangeMs;  // when restarted: the full new interval
};

class TimerChangeTest : public ::testing::TestWithParam<TChangeCase> {};

// The timer runs at 800 ms; half-way through, the change is made. Without a
// restart the tick comes 400 ms after the change, with one a full interval.
TEST_P(TimerChangeTest, ChangeRestartsTheIntervalOnlyWhenAValueChanges) {
  TTickLog Log;
  Log.Timer->SetInterval(800);
  Clock::time_point Changed{};
  QTimer::singleShot(400, Qt::PreciseTimer, [&] {
    Changed = Clock::now();
    GetParam().Change(*Log.Timer);
  });
  ASSERT_TRUE(LoopUntil([&] { return !Log.Ticks.empty(); }));
  ASSERT_NE(Changed, Clock::time_point{}) << "the first tick came before the change";
  const auto After = std::chrono::duration_cast<milliseconds>(Log.Ticks[0] - Changed).count();
  if (GetParam().Restarts) {
    EXPECT_GE(After, GetParam().NextTickAfterChangeMs - 5);
  } else {
    EXPECT_LT(After, 700);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimerChangeTest,
    ::testing::Values(TChangeCase{"NewInterval", [](TTimer& T) { T.SetInterval(1200); }, true,
                                  1200},
                      TChangeCase{"SameInterval", [](TTimer& T) { T.SetInterval(800); }, false, 0},
                      TChangeCase{"SameEnabled", [](TTimer& T) { T.SetEnabled(true); }, false, 0},
                      TChangeCase{"OffAndOn",
                                  [](TTimer& T) {
                                    T.SetEnabled(false);
                                    T.SetEnabled(true);
                                  },
                                  true, 800}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(TimerTest, TicksThatFallDueWhileTheMainThreadIsBusyDoNotPileUp) {
  TTickLog Log;
  Log.Timer->SetInterval(40);
  ASSERT_TRUE(LoopUntil([&] { return !Log.Ticks.empty(); }));
  // Busy for ten intervals without handling anything.
  std::this_thread::sleep_for(milliseconds(400));
  const std::size_t Before = Log.Ticks.size();
  ASSERT_TRUE(LoopUntil([&] { return Log.Ticks.size() >= Before + 2; }));
  const auto Gap =
      std::chrono::duration_cast<milliseconds>(Log.Ticks[Before + 1] - Log.Ticks[Before]).count();
  EXPECT_GE(Gap, 20) << "a second late tick followed at once";
}

TEST(TimerTest, HandlerMayDestroyTheTimerThatTicked) {
  auto* Timer = new TTimer(nullptr);
  int Ticks = 0;
  Timer->OnTimer = [&](TObject* Sender) {
    ++Ticks;
    Sender->Destroy();
  };
  Timer->SetInterval(10);
  ASSERT_TRUE(LoopUntil([&] { return Ticks > 0; }));
  // The tick target's deletion waits for the loop; no tick reaches the
  // handler meanwhile, nor after it is sent.
  TTickLog Reference;
  Reference.Timer->SetInterval(10);
  ASSERT_TRUE(LoopUntil([&] { return Reference.Ticks.size() >= 5; }));
  FlushDeferredDeletes();
  ASSERT_TRUE(LoopUntil([&] { return Reference.Ticks.size() >= 10; }));
  EXPECT_EQ(Ticks, 1);
}

TEST(TimerTest, ATimerThatCannotStartReportsNotEnoughTimers) {
  // A thread without an event loop has no system timer to give.
  std::string Message;
  std::thread Other([&] {
    TTimer* Timer = new TTimer(nullptr);
    try {
      Timer->SetInterval(10);
    } catch (const EOutOfResources& E) {
      Message = E.Message();
    }
    Timer->Destroy();
  });
  Other.join();
  EXPECT_EQ(Message, "Not enough timers available");
}

}  // namespace
