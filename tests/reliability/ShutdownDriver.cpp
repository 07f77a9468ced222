// The program's own start-up and end, with a driver that brings the workers
// into the state named on the command line and then closes the main window as
// the user does, or asks the process to end with SIGTERM or SIGINT as the
// system does. It prints how many lines had been appended when the loop
// ended and again just before the process ends; shutdown_runs.py compares them.
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "Forms.h"
#include "SyncQueue.h"
#include "Unit1.h"

namespace {

// Every line the memos are given passes through here, also after the loop.
std::atomic<int> GLinesAdded{0};

}  // namespace

extern "C" int SmtSeamMemoAddError() {
  ++GLinesAdded;
  return 0;
}

namespace {

using TClock = std::chrono::steady_clock;

void Fail(const std::string& What) {
  std::fprintf(stderr, "driver: %s\n", What.c_str());
  std::_Exit(3);
}

// Handles events until Done holds.
void LoopUntil(const std::function<bool()>& Done, const char* What) {
  const auto Limit = TClock::now() + std::chrono::seconds(20);
  while (!Done()) {
    if (TClock::now() > Limit) {
      Fail(std::string("timed out: ") + What);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  }
}

// Waits without handling anything, so what is queued stays queued.
void WaitUntil(const std::function<bool()>& Done, const char* What) {
  const auto Limit = TClock::now() + std::chrono::seconds(20);
  while (!Done()) {
    if (TClock::now() > Limit) {
      Fail(std::string("timed out: ") + What);
    }
    std::this_thread::yield();
  }
}

int Lines() {
  return Form1->Memo1->Lines()->Count();
}

void BothIdle() {
  Form1->Button1Click(nullptr);
  Form1->Button6Click(nullptr);
  LoopUntil([] { return Lines() == 2 && Worker1->Suspended() && Worker2->Suspended(); },
            "first lines");
}

// The worker's 1001 passes, run without the loop for speed.
void ToLastPass(TSmThread* Worker) {
  TSyncQueue& Queue = TSyncQueue::Instance();
  for (int Pass = 2; Pass <= 1001; ++Pass) {
    Worker->Resume();
    const int Want = Lines() + 1;
    WaitUntil(
        [&] {
          Queue.RunPending();
          return Lines() == Want && Worker->Suspended();
        },
        "a pass");
  }
}

const std::map<std::string, std::function<void()>> kStates = {
    {"idle", BothIdle},
    {"held",
     [] {
       BothIdle();
       Worker1->Resume();
       WaitUntil([] { return TSyncQueue::Instance().PendingCount() == 1; }, "line queued");
       Form1->Button2Click(nullptr);
     }},
    {"in_pass",
     [] {
       BothIdle();
       Worker1->Resume();
       Worker2->Resume();
       WaitUntil([] { return TSyncQueue::Instance().PendingCount() == 2; }, "lines queued");
     }},
    {"ending",
     [] {
       BothIdle();
       ToLastPass(Worker1);
       Worker1->Resume();
       WaitUntil([] { return TSyncQueue::Instance().PendingCount() == 1; },
                 "termination handler queued");
     }},
    {"ended",
     [] {
       BothIdle();
       ToLastPass(Worker1);
       Worker1->Resume();
       LoopUntil([] { return Worker1->Finished(); }, "end of run");
     }},
    {"timers",
     [] {
       BothIdle();
       Form1->ComboBox1->SetItemIndex(1);
       Form1->ComboBox1Click(nullptr);
       Form1->ComboBox2->SetItemIndex(1);
       Form1->ComboBox2Click(nullptr);
       LoopUntil([] { return Lines() >= 8; }, "ticks");
     }},
};

const std::map<std::string, int> kEnds = {{"close", 0}, {"sigterm", SIGTERM}, {"sigint", SIGINT}};

// Closes the window as the user's close does, or sends the process the
// signal, then keeps the main thread busy a moment, so workers' requests and
// ticks pile up ahead of the loop's end.
void Drive(const std::string& State, int Signal) {
  kStates.at(State)();
  std::printf("closing\n");
  std::fflush(stdout);
  if (Signal != 0) {
    ::kill(::getpid(), Signal);
  } else {
    Form1->Close();
  }
  const auto Busy = TClock::now() + std::chrono::milliseconds(150);
  if (Worker2 != nullptr && !Worker2->Finished()) {
    Worker2->Resume();
  }
  while (TClock::now() < Busy) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string State = argc > 1 ? argv[1] : "";
  const std::string End = argc > 2 ? argv[2] : "close";
  if (kStates.count(State) == 0 || kEnds.count(End) == 0) {
    std::fprintf(stderr, "usage: %s idle|held|in_pass|ending|ended|timers [close|sigterm|sigint]\n",
                 argv[0]);
    return 2;
  }
  const int Signal = kEnds.at(End);
  Application = new TApplication;
  Application->Initialize();
  Application->CreateForm(Form1);
  QTimer::singleShot(0, [State, Signal] { Drive(State, Signal); });
  Application->Run();
  std::printf("loop ended: %d lines\n", GLinesAdded.load());
  Application->Destroy();
  std::printf("before halt: %d lines\n", GLinesAdded.load());
  std::fflush(stdout);
  Halt(0);
}
