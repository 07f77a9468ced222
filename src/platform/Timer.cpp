// The timer: ticks through the main thread's loop.
#include <climits>

#include "ComponentKind.h"
#include "Drivers.h"
#include "ExtCtrls.h"
#include "SysUtils.h"

SMT_REGISTER_KIND(TTimer,
                  {PropertyOf<&TTimer::SetInterval, ToUInt>("Interval"),
                   PropertyOf<&TTimer::SetEnabled, ToBool>("Enabled")},
                  {EventOf<&TTimer::OnTimer>("OnTimer")});

TTimer::TTimer(TComponent* Owner) : TComponent(Owner), FDriver(Smt::Backend().CreateTimer(*this)) {}

TTimer::~TTimer() = default;

// An unchanged value returns early, so setting it again does not restart the running period.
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

// Stops the driver first, so a new interval counts from now. An interval of 0 leaves an enabled
// timer stopped.
void TTimer::UpdateTimer() {
  FDriver->Stop();
  if (FEnabled && FInterval != 0) {
    // The driver takes an int, so larger intervals are capped: 3000000000 becomes 2147483647
    // instead of turning negative.
    const int Ms =
        FInterval > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(FInterval);
    if (!FDriver->Start(Ms)) {
      throw EOutOfResources("Not enough timers available");
    }
  }
}
