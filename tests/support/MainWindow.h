// A fresh main window per test, offscreen, with the groups' controls at hand
// and ways to bring a group's worker into each state.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "SyncQueue.h"
#include "Unit1.h"
#include "support/Loop.h"
#include "support/Watchdog.h"
#if !defined(_WIN32)
#include "support/ThreadState.h"
#endif

// Whether the worker's thread sleeps in its own wait to be resumed (a lock or
// a condition inside its thread object), not merely asleep somewhere.
inline bool SleepsInItsOwnWait(const TSmThread* Worker) {
#if defined(_WIN32)
  // Windows names no thread's wait to another thread: a thread that uses no
  // processor time is taken for asleep, which only its own wait leaves it
  // for long once its line is taken.
  return ThreadIsBlocked(Worker->ThreadID());
#else
  return SleepsInside(Worker->ThreadID(), Worker, sizeof(TSmThread));
#endif
}

enum class TWorkerState { NoWorker, Idle, InPass, Held, Ended };

inline const char* Name(TWorkerState S) {
  switch (S) {
    case TWorkerState::NoWorker:
      return "NoWorker";
    case TWorkerState::Idle:
      return "Idle";
    case TWorkerState::InPass:
      return "InPass";
    case TWorkerState::Held:
      return "Held";
    case TWorkerState::Ended:
      return "Ended";
  }
  return "?";
}

// One worker group as the tests see it.
struct TGroupView {
  int Number;
  TSmThread*& Worker;
  TButton* CreateButton;
  TButton* SuspendButton;
  TButton* ResumeButton;
  TButton* DeleteButton;
  TComboBox* Intervals;
  TTimer* Timer;
  TPanel* IdPanel;
  std::string Prefix;
  void (TForm1::*Create)(TObject*);
  void (TForm1::*Suspend)(TObject*);
  void (TForm1::*Resume)(TObject*);
  void (TForm1::*Delete)(TObject*);
  void (TForm1::*Interval)(TObject*);
  void (TForm1::*Tick)(TObject*);
};

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form1 = new TForm1(Application);
    Form1->Show();
  }

  void TearDown() override {
    for (TSmThread** Worker : {&Worker1, &Worker2}) {
      if (*Worker != nullptr) {
        (*Worker)->Destroy();
        *Worker = nullptr;
      }
    }
    Form1->Destroy();
    Form1 = nullptr;
    FlushDeferredDeletes();
  }

  static TGroupView Group(int Number) {
    if (Number == 1) {
      return {1,
              Worker1,
              Form1->Button1,
              Form1->Button2,
              Form1->Button5,
              Form1->Button4,
              Form1->ComboBox1,
              Form1->Timer1,
              Form1->Panel1,
              "",
              &TForm1::Button1Click,
              &TForm1::Button2Click,
              &TForm1::Button5Click,
              &TForm1::Button4Click,
              &TForm1::ComboBox1Click,
              &TForm1::Timer1Timer};
    }
    return {2,
            Worker2,
            Form1->Button6,
            Form1->Button7,
            Form1->Button9,
            Form1->Button8,
            Form1->ComboBox2,
            Form1->Timer2,
            Form1->Panel4,
            std::string(10, ' '),
            &TForm1::Button6Click,
            &TForm1::Button7Click,
            &TForm1::Button9Click,
            &TForm1::Button8Click,
            &TForm1::ComboBox2Click,
            &TForm1::Timer2Timer};
  }

  static void Run(void (TForm1::*Handler)(TObject*)) { (Form1->*Handler)(nullptr); }

  static void Click(TControl* Control) { ClickControl(Control); }

  static std::vector<std::string> Lines(TMemo* Memo) {
    std::vector<std::string> Result;
    for (int I = 0; I < Memo->Lines()->Count(); ++I) {
      Result.push_back(Memo->Lines()->Strings(I));
    }
    return Result;
  }
  static int LineCount() { return Form1->Memo1->Lines()->Count(); }

  // Waiting on its own suspension with nothing queued, or finished.
  static bool AtRest(TSmThread* Worker) {
    return Worker->Finished() ||
           (Worker->Suspended() && TSyncQueue::Instance().PendingCount() == 0 &&
            SleepsInItsOwnWait(Worker));
  }

  // Runs the loop until the list holds Count lines and the worker rests.
  static bool Settle(const TGroupView& G, int Count) {
    return LoopUntil([&] { return LineCount() == Count && (!G.Worker || AtRest(G.Worker)); });
  }

  // Waits, without running the loop, until the worker's line is queued.
  static bool WaitForQueuedLine() {
    return LoopFreeWait([] { return TSyncQueue::Instance().PendingCount() == 1; });
  }

  static bool LoopFreeWait(const std::function<bool()>& Done) {
    for (int I = 0; I < 20000 && !Done(); ++I) {
      // The loop must not run the queue here.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Done();
  }

  // Brings the group's worker into State; returns the lines the list holds.
  static int Prepare(const TGroupView& G, TWorkerState State) {
    if (State == TWorkerState::NoWorker) {
      return 0;
    }
    Run(G.Create);
    EXPECT_TRUE(Settle(G, 1));
    switch (State) {
      case TWorkerState::NoWorker:
      case TWorkerState::Idle:
        return 1;
      case TWorkerState::InPass:
        G.Worker->Resume();
        EXPECT_TRUE(WaitForQueuedLine());
        return 1;
      case TWorkerState::Held:
        G.Worker->Resume();
        EXPECT_TRUE(WaitForQueuedLine());
        Run(G.Suspend);
        EXPECT_TRUE(Settle(G, 2));
        return 2;
      case TWorkerState::Ended:
        // A thousand passes: each only until the worker has suspended itself
        // after its line, which is all the next Resume needs (where a
        // thread's sleep is read from its processor time, waiting for it
        // a thousand times would take minutes).
        for (int Count = 2; Count <= 1001; ++Count) {
          G.Worker->Resume();
          EXPECT_TRUE(LoopUntil([&] {
            return LineCount() == Count && G.Worker->Suspended() &&
                   TSyncQueue::Instance().PendingCount() == 0;
          })) << "pass "
              << Count;
        }
        G.Worker->Resume();
        EXPECT_TRUE(LoopUntil([&] { return G.Worker->Finished(); }));
        return 1001;
    }
    return 0;
  }
};
