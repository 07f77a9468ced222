// The worker thread: each wake-up makes one pass that hands a pass line to the
// main thread, which appends it to the shared list.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "Classes.h"
#include "Controls.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "SysUtils.h"

class TSmThread : public TThread {
 public:
  // Comes back suspended, its identity edit already in IdPanel.
  TSmThread(TPanel* IdPanel, TMemo* SharedMemo);

  static TClass ClassInfo();
  TClass ClassType() const override { return ClassInfo(); }

  // Read by tests on the main thread.
  std::uint32_t IdValue() const { return FIdValue; }
  TEdit* IdEdit() const { return FIdEdit; }

 protected:
  // Destroy is the way out (Thread.h says why).
  ~TSmThread() override = default;

  void Execute() override;

 private:
  friend struct TSmThreadRoutines;

  void PassLoop();
  void ShowPass();
  void MakeIdEdit();
  void FreeIdEdit();
  void WorkerTerminated(TObject* Sender);

  TMemo* FSharedMemo;
  TPanel* FIdPanel;
  TEdit* FIdEdit = nullptr;
  std::uint32_t FIdValue;
  TDateTime FStampNow;
  TDateTime FStampPrev;

 public:
  // Written by the creator before the first Resume; read on the main thread.
  std::string FLinePrefix;

 private:
  std::uint32_t FPassCount = 0;
};

// A public destructor, or one left implicit, would let `delete` free the
// worker's members while its thread still reads them; the platform cannot see
// a derived class's destructor, so the worker checks its own.
static_assert(!std::is_destructible_v<TSmThread>,
              "TSmThread's destructor must stay protected: Destroy is the one way to end a worker");

// Makes a control of the given class, owned by and shown inside Parent.
TControl* CreateOwnedControl(TComponentClass ControlClass, TWinControl* Parent,
                             const std::string& Name, int Left, int Top, int Width, int Height);

// Milliseconds between two clock readings, truncated toward zero; never negative.
std::int64_t PassSpanMs(TDateTime A, TDateTime B);

// "<prefix>ID:<id>  count=<count>  d(ms)=<span>"
std::string PassLine(const std::string& Prefix, std::uint32_t Id, std::uint32_t Count,
                     std::int64_t SpanMs);
