// The timer's ticks as Qt timer events of a small object of its own.
#include <QObject>
#include <QTimerEvent>

#include "ExtCtrls.h"
#include "QtBackend.h"
#include "QtDispatch.h"

// Tests link a definition of this to leave the system without timers; the
// program itself has none.
extern "C" int SmtSeamTimerStartError() __attribute__((weak));

namespace Smt {

namespace {

class TTickTarget : public QObject {
 public:
  explicit TTickTarget(TTimer& Owner) : FOwner(Owner) {}

  void timerEvent(QTimerEvent* Event) override {
    // Qt does not fire a timer again while its event is being handled, and
    // fires a late timer once, not once per missed interval.
    if (Event->timerId() == Id) {
      DispatchWidgetEvent(this, FOwner.OnTimer, &FOwner);
    }
  }

  TTimer& FOwner;
  int Id = 0;
};

class TQtTimer final : public TTimerDriver {
 public:
  explicit TQtTimer(TTimer& Owner) : FTarget(new TTickTarget(Owner)) {}
  ~TQtTimer() override {
    Stop();
    // A timer destroyed by its own handler goes once the tick is handled.
    DeleteQtObject(FTarget);
  }
  TQtTimer(const TQtTimer&) = delete;
  TQtTimer& operator=(const TQtTimer&) = delete;

  bool Start(int Ms) override {
    const bool NoTimer = SmtSeamTimerStartError && SmtSeamTimerStartError() != 0;
    FTarget->Id = NoTimer ? 0 : FTarget->startTimer(Ms, Qt::PreciseTimer);
    return FTarget->Id != 0;
  }

  void Stop() override {
    if (FTarget->Id != 0) {
      FTarget->killTimer(FTarget->Id);
      FTarget->Id = 0;
    }
  }

 private:
  TTickTarget* FTarget;
};

}  // namespace

std::unique_ptr<TTimerDriver> NewQtTimer(TTimer& Timer) {
  return std::make_unique<TQtTimer>(Timer);
}

}  // namespace Smt
