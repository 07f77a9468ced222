/*
 * Implements a worker that stamps the time, has the main thread append a line for the pass, and
 * suspends itself until it is resumed. The stamps and the count are written by the worker and read
 * by ShowPass inside Synchronize, so the two threads do not touch them at once. The identity edit
 * is made in the constructor and freed through the termination handler, again on the main thread.
 * The free functions make the control and build the line's text.
 */
#include "SmThreadUnit.h"

#include <algorithm>

namespace {

constexpr double kMsPerDay = 86400000.0;
constexpr std::uint32_t kLastCount = 1000;  // the 1001st pass is the last

}  // namespace

// Both stamps start at the construction time, so the span in the line with count=0 runs from
// construction to the first pass.
TSmThread::TSmThread(TPanel* IdPanel, TMemo* SharedMemo)
    : TThread(true),
      FSharedMemo(SharedMemo),
      FIdPanel(IdPanel),
      FIdValue(ThreadID()),
      FStampNow(Now()),
      FStampPrev(FStampNow) {
  MakeIdEdit();
  OnTerminate = [this](TObject* Sender) { WorkerTerminated(Sender); };
}

void TSmThread::Execute() {
  PassLoop();
}

void TSmThread::PassLoop() {
  FPassCount = 0;
  do {
    FStampPrev = FStampNow;
    FStampNow = Now();
    // The main thread reads the stamps and the count only while we wait here.
    Synchronize([this] { ShowPass(); });
    ++FPassCount;
    // The worker stops here, and the loop condition is tested only after the next Resume. After
    // the 1001st pass it therefore still suspends once and leaves on the following wake-up.
    Suspend();
  } while (FPassCount <= kLastCount && !Terminated());
}

void TSmThread::ShowPass() {
  if (FSharedMemo == nullptr) {
    return;
  }
  FSharedMemo->Lines()->Add(
      PassLine(FLinePrefix, FIdValue, FPassCount, PassSpanMs(FStampPrev, FStampNow)));
}

void TSmThread::MakeIdEdit() {
  try {
    const std::string Name = "Ed1ID" + UIntToStr(FIdValue);
    TControl* Control = CreateOwnedControl(TEdit::ClassRef(), FIdPanel, Name, 10, 10, 100, 24);
    FIdEdit = dynamic_cast<TEdit*>(Control);
    if (FIdEdit == nullptr) {
      throw EInvalidCast("Invalid class typecast");
    }
    FIdEdit->SetText("Thead ID:" + UIntToStr(FIdValue));
  } catch (...) {
    // A worker without its identity edit still works; the failure is not shown.
    FIdEdit = nullptr;
  }
}

// The id is cleared after the edit is gone, since Synchronize returns only when FreeIdEdit has
// run.
void TSmThread::WorkerTerminated(TObject*) {
  Synchronize([this] { FreeIdEdit(); });
  FIdValue = 0;
}

void TSmThread::FreeIdEdit() {
  if (FIdEdit != nullptr) {
    FIdEdit->Destroy();
    FIdEdit = nullptr;
  }
}

TControl* CreateOwnedControl(TComponentClass ControlClass, TWinControl* Parent,
                             const std::string& Name, int Left, int Top, int Width, int Height) {
  TComponent* Component = CreateComponent(ControlClass, Parent);
  auto* Control = dynamic_cast<TControl*>(Component);
  if (Control == nullptr) {
    // The component already belongs to Parent, so it is destroyed before the throw and does not
    // stay behind in the panel.
    Component->Destroy();
    throw EInvalidCast("Invalid class typecast");
  }
  Control->SetParent(Parent);
  Control->SetName(Name);
  Control->SetBounds(Left, Top, Width, Height);
  Control->SetVisible(true);
  return Control;
}

std::int64_t PassSpanMs(TDateTime A, TDateTime B) {
  // Taking the larger minus the smaller keeps the span from going negative when the clock is set
  // back between passes. The readings are in days: a difference of 0.25 gives 21600000 ms.
  const double Days = std::max(A, B) - std::min(A, B);
  return static_cast<std::int64_t>(Days * kMsPerDay);
}

std::string PassLine(const std::string& Prefix, std::uint32_t Id, std::uint32_t Count,
                     std::int64_t SpanMs) {
  return Prefix + "ID:" + UIntToStr(Id) + "  count=" + UIntToStr(Count) +
         "  d(ms)=" + IntToStr(SpanMs);
}
