// The panel and the timer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Classes.h"
#include "Controls.h"

// Holds child controls; draws its caption centred both ways inside a raised
// bevel one pixel wide. Takes no focus itself: its children are reached at
// its place in the tab order.
class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* Owner);
  static TComponentClass ClassRef();

  std::string Caption() const;
  void SetCaption(const std::string& Caption);
};

namespace Smt {
class TTimerDriver;
}  // namespace Smt

// Ticks through the main thread's loop while enabled with a non-zero
// interval. Ticks that fall due while the main thread is busy do not pile up.
// A tick finding no OnTimer handler does nothing. A new timer (enabled, 1000
// ms) is not started until one of its properties changes.
class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* Owner);
  ~TTimer() override;
  static TComponentClass ClassRef();

  bool Enabled() const { return FEnabled; }
  uint32_t Interval() const { return FInterval; }
  // Setting the current value does nothing. A change stops the timer and, when
  // it is then enabled with a non-zero interval, starts it afresh: the next
  // tick comes one full Interval later. Raises EOutOfResources
  // "Not enough timers available" when no system timer can be started.
  void SetEnabled(bool Enabled);
  void SetInterval(uint32_t Interval);

  TNotifyEvent OnTimer;

 private:
  void UpdateTimer();

  std::unique_ptr<Smt::TTimerDriver> FDriver;
  bool FEnabled = true;
  uint32_t FInterval = 1000;
};
