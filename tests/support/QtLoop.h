// Runs the application's real loop in tests until a condition holds, and
// answers the modal error box without blocking.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <string>

#include "ControlsQt.h"

// Returns whether Done became true within Limit, handling events meanwhile.
inline bool LoopUntil(const std::function<bool()>& Done,
                      std::chrono::milliseconds Limit = std::chrono::seconds(20)) {
  QElapsedTimer Clock;
  Clock.start();
  while (!Done()) {
    if (Clock.elapsed() >= Limit.count()) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
  }
  return true;
}

// Sends the deletions that controls destroyed inside their own events left.
inline void FlushDeferredDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Handles the events waiting now, without sleeping.
inline void ProcessWaitingEvents() {
  QCoreApplication::processEvents();
}

inline void ClickControl(TControl* Control) {
  QTest::mouseClick(Smt::WidgetOf(*Control), Qt::LeftButton);
}

// Whether the control's window came on screen within QTest's time-out.
inline bool AwaitShown(TControl* Control) {
  return QTest::qWaitForWindowExposed(Smt::WidgetOf(*Control));
}

// What a modal error box showed before the closer pressed its OK button.
struct TSeenBox {
  bool Seen = false;
  std::string Caption;
  std::string Text;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  int ButtonCount = 0;
};

// Watches for a modal message box while it lives and answers it with OK.
class TModalCloser {
 public:
  TModalCloser() {
    QObject::connect(&FPoll, &QTimer::timeout, [this] { Poll(); });
    FPoll.start(5);
  }
  const TSeenBox& Box() const { return FBox; }
  int Count() const { return FCount; }

 private:
  void Poll() {
    auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (Box == nullptr) {
      return;
    }
    ++FCount;
    FBox.Seen = true;
    FBox.Caption = Box->windowTitle().toStdString();
    FBox.Text = Box->text().toStdString();
    FBox.Icon = Box->icon();
    FBox.ButtonCount = static_cast<int>(Box->buttons().size());
    if (QAbstractButton* Ok = Box->button(QMessageBox::Ok)) {
      Ok->click();
    } else {
      Box->reject();
    }
  }

  QTimer FPoll;
  TSeenBox FBox;
  int FCount = 0;
};
