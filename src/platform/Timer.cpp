// The timer: ticks through the main thread's loop.
#include <QObject>
#include <QTimerEvent>
#include <climits>

#include "ComponentKind.h"
#include "ControlsQt.h"
#include "Dispatch.h"
#include "ExtCtrls.h"
#include "SysUtils.h"

using Smt::DeleteQtObject;
using Smt::DispatchWidgetEvent;

// Tests link a definition of this to leave the system without timers; the
// program itself has none.
extern "C" int SmtSeamTimerStartError() __attribute__((weak));

struct TTimerPeer : QObject {
  explicit TTimerPeer(TTimer& Owner) : FOwner(Owner) {}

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

SMT_REGISTER_KIND(TTimer,
                  {PropertyOf<&TTimer::SetInterval, ToUInt>("Interval"),
                   PropertyOf<&TTimer::SetEnabled, ToBool>("Enabled")},
                  {EventOf<&TTimer::OnTimer>("OnTimer")});

TTimer::TTimer(TComponent* Owner) : TComponent(Owner), FPeer(std::make_unique<TTimerPeer>(*this)) {}

TTimer::~TTimer() {
  if (FPeer->Id != 0) {
    FPeer->killTimer(FPeer->Id);
  }
  DeleteQtObject(FPeer.release());
}

void TTimer::SetEnabled(bool Enabled) {
  if (Enabled != FEnabled) {
    FEnabled = Enabled;
    UpdateTimer();
  }
}

void TTimer::SetInterval(uint32_t Interval) {
  if (Interval != FInterval) {
    FInterval = Interval;
    UpdateTimer();
  }
}

void TTimer::UpdateTimer() {
  if (FPeer->Id != 0) {
    FPeer->killTimer(FPeer->Id);
    FPeer->Id = 0;
  }
  if (FEnabled && FInterval != 0) {
    const int Ms =
        FInterval > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(FInterval);
    const bool NoTimer = SmtSeamTimerStartError && SmtSeamTimerStartError() != 0;
    FPeer->Id = NoTimer ? 0 : FPeer->startTimer(Ms, Qt::PreciseTimer);
    if (FPeer->Id == 0) {
      throw EOutOfResources("Not enough timers available");
    }
  }
}
