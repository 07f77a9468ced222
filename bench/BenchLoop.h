// Waiting on the main thread while its real loop runs.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <cstdio>
#include <cstdlib>

// Runs the loop until Done holds. Sleeping in it between events suits a
// condition that an event makes true; a condition that another thread makes
// true without posting anything here needs Sleep false. A benchmark that
// cannot finish says so and ends the run instead of hanging.
template <class F>
void LoopUntil(const char* What, F Done, bool Sleep, int LimitMs = 60000) {
  QElapsedTimer Clock;
  Clock.start();
  const auto Flags =
      Sleep ? QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents;
  while (!Done()) {
    if (Clock.elapsed() > LimitMs) {
      std::fprintf(stderr, "bench: timed out waiting for %s\n", What);
      std::exit(2);
    }
    QCoreApplication::processEvents(Flags, 5);
  }
}

template <class F>
void PumpUntil(const char* What, F Done, int LimitMs = 60000) {
  LoopUntil(What, Done, true, LimitMs);
}

template <class F>
void SpinUntil(const char* What, F Done) {
  LoopUntil(What, Done, false);
}
