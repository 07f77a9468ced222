// The application's loop: the Synchronize queue, the main form and Terminate.
#include <gtest/gtest.h>

#include <QTimer>
#include <atomic>
#include <thread>

#include "ControlsQt.h"
#include "Forms.h"
#include "SyncQueue.h"
#include "support/QtLoop.h"
#include "support/Watchdog.h"

namespace {

// Drives the application's loop on the main thread while a worker hands it lambdas through
// TSyncQueue::Call. The main thread has to keep looping until the request has run, and joins the
// worker only afterwards. Results are plain locals captured by reference, read once the join has
// ordered the worker's writes before them.
TEST(ApplicationLoopTest, RunsAWorkersSynchronizeRequestOnTheMainThread) {
  bool RanOnMain = false;
  std::atomic<bool> Returned{false};
  std::thread Worker([&] {
    TSyncQueue::Instance().Call([&] { RanOnMain = TSyncQueue::OnMainThread(); });
    Returned = true;
  });
  const bool Done = LoopUntil([&] { return Returned.load(); });
  // The join precedes the assertion because a failed ASSERT returns, and destroying a joinable
  // std::thread ends the program.
  Worker.join();
  ASSERT_TRUE(Done);
  EXPECT_TRUE(RanOnMain);
}

class TPlainForm : public TForm {
 public:
  explicit TPlainForm(TComponent* Owner) : TForm(Owner) {}
};

TEST(ApplicationRunTest, ClosingTheMainFormEndsRunAfterTheMessagesAlreadyWaiting) {
  TWatchdog Watchdog("Run");
  TPlainForm* Main = nullptr;
  TPlainForm* Second = nullptr;
  Application->CreateForm(Main);
  Application->CreateForm(Second);
  ASSERT_EQ(Application->MainForm(), Main);

  // A new form stays hidden until it is shown; Run shows the main form only.
  EXPECT_FALSE(Main->Visible());
  // These flags start at the values that fail, so a callback that never runs cannot pass the test.
  bool MainShownInRun = false;
  bool SecondShownInRun = true;
  bool WaitingRan = false;
  bool RequestRan = false;
  std::thread Worker;
  QTimer::singleShot(0, [&] {
    MainShownInRun = Main->Visible() && Smt::WidgetOf(*Main)->isVisible();
    SecondShownInRun = Second->Visible() || Smt::WidgetOf(*Second)->isVisible();
    Worker = std::thread([&] {
      TSyncQueue::Instance().Call([&] {
        // A message queued ahead of the close still runs.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { WaitingRan = true; }, Qt::QueuedConnection);
        // Closing from inside the request checks that Run still finishes this lambda and delivers
        // the message queued just before.
        Main->Close();
        RequestRan = true;
      });
    });
  });
  Application->Run();
  Worker.join();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_TRUE(MainShownInRun);
  EXPECT_FALSE(SecondShownInRun);
  EXPECT_TRUE(WaitingRan);
  EXPECT_TRUE(RequestRan);
  Main->Destroy();
  EXPECT_EQ(Application->MainForm(), nullptr) << "a destroyed main form stays the main form";
  Second->Destroy();
}

}  // namespace
