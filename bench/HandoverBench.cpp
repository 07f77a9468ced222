// Hand-over round trip: a worker hands an empty method to the main thread
// and waits for it, against the floor (a bare mutex and condition variable
// ping-pong) and Qt's own blocking queued call.
#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "BenchFigures.h"
#include "Classes.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr int kBatch = 1000;  // round trips per timed batch

double Seconds(TClock::duration D) {
  return std::chrono::duration<double>(D).count();
}

// Records the median batch as nanoseconds per round trip.
void RecordPerTrip(const char* Name, const std::vector<double>& BatchSeconds) {
  RecordFigure(Name, Median(BatchSeconds) / kBatch * 1e9);
}

void BM_HandoverFloor(benchmark::State& State) {
  std::mutex Lock;
  std::condition_variable Turned;
  int Turn = 0;  // 1: the other thread's move; -1: stop
  // Each side wakes the other after releasing the lock, the cheapest way a
  // mutex and a condition variable allow.
  std::thread Other([&] {
    for (;;) {
      {
        std::unique_lock Guard(Lock);
        Turned.wait(Guard, [&] { return Turn != 0; });
        if (Turn < 0) {
          return;
        }
        Turn = 0;
      }
      Turned.notify_all();
    }
  });
  std::vector<double> Batches;
  for (auto _ : State) {
    const auto Start = TClock::now();
    for (int I = 0; I < kBatch; ++I) {
      {
        std::lock_guard Guard(Lock);
        Turn = 1;
      }
      Turned.notify_all();
      std::unique_lock Guard(Lock);
      Turned.wait(Guard, [&] { return Turn == 0; });
    }
    const double Elapsed = Seconds(TClock::now() - Start);
    State.SetIterationTime(Elapsed);
    Batches.push_back(Elapsed);
  }
  {
    std::lock_guard Guard(Lock);
    Turn = -1;
    Turned.notify_all();
  }
  Other.join();
  RecordPerTrip("handover_floor_ns", Batches);
}
BENCHMARK(BM_HandoverFloor)->Iterations(40)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A worker that makes a batch of hand-overs of an empty method, then one
// that ends the main thread's loop.
class TBatchThread : public TThread {
 public:
  explicit TBatchThread(QEventLoop& Loop) : TThread(true), FLoop(Loop) {}
  double Elapsed = 0;

 protected:
  void Execute() override {
    const TThreadMethod Empty = [] {};
    const auto Start = TClock::now();
    for (int I = 0; I < kBatch; ++I) {
      Synchronize(Empty);
    }
    Elapsed = Seconds(TClock::now() - Start);
    Synchronize([this] { FLoop.quit(); });
  }

 private:
  QEventLoop& FLoop;
};

void BM_HandoverSynchronize(benchmark::State& State) {
  std::vector<double> Batches;
  for (auto _ : State) {
    QEventLoop Loop;
    auto* Worker = new TBatchThread(Loop);
    Worker->Resume();
    Loop.exec();
    const double Elapsed = Worker->Elapsed;
    Worker->Destroy();
    State.SetIterationTime(Elapsed);
    Batches.push_back(Elapsed);
  }
  RecordPerTrip("handover_sync_ns", Batches);
}
BENCHMARK(BM_HandoverSynchronize)->Iterations(40)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_HandoverQtBlockingQueued(benchmark::State& State) {
  std::vector<double> Batches;
  QObject Target;  // lives on the main thread
  for (auto _ : State) {
    QEventLoop Loop;
    double Elapsed = 0;
    std::thread Worker([&] {
      const auto Start = TClock::now();
      for (int I = 0; I < kBatch; ++I) {
        QMetaObject::invokeMethod(
            &Target, [] {}, Qt::BlockingQueuedConnection);
      }
      Elapsed = Seconds(TClock::now() - Start);
      QMetaObject::invokeMethod(
          &Loop, [&Loop] { Loop.quit(); }, Qt::QueuedConnection);
    });
    Loop.exec();
    Worker.join();
    State.SetIterationTime(Elapsed);
    Batches.push_back(Elapsed);
  }
  RecordPerTrip("handover_qt_ns", Batches);
}
BENCHMARK(BM_HandoverQtBlockingQueued)
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
