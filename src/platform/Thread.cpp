#include "Thread.h"

#include <system_error>

#include "SyncQueue.h"
#include "SysUtils.h"
#include "SystemIds.h"

// Tests link a definition of this to make thread creation fail; the program
// itself has none.
extern "C" int SmtSeamThreadCreateError() __attribute__((weak));
// Tests link a definition of this to stop a thread right before it finishes,
// after its run and its termination notification.
extern "C" void SmtSeamThreadEnding() __attribute__((weak));

namespace {

// Marks the time the main thread spends in a handed-over method, however it
// leaves it.
class THandOverMark {
 public:
  explicit THandOverMark(bool& Mark) : FMark(Mark) { FMark = true; }
  ~THandOverMark() { FMark = false; }
  THandOverMark(const THandOverMark&) = delete;
  THandOverMark& operator=(const THandOverMark&) = delete;

 private:
  bool& FMark;
};

}  // namespace

TThread::TThread(bool CreateSuspended) : FState(CreateSuspended) {
  TThreadPrivate& S = Private();
  int Error = SmtSeamThreadCreateError ? SmtSeamThreadCreateError() : 0;
  if (Error == 0) {
    try {
      S.FHandle = std::thread(&TThread::ThreadMain, this);
    } catch (const std::system_error& Failure) {
      Error = Failure.code().value();
    }
  }
  if (Error != 0) {
    throw EThread("Thread creation error: " + SysErrorMessage(Error));
  }
  std::unique_lock Lock(S.FLock);
  S.FWake.wait(Lock, [&S] { return S.FIdKnown; });
}

TThread::~TThread() {
  WaitForEnd();
}

TThreadState TThread::State() const {
  const TThreadPrivate& S = Private();
  std::lock_guard Guard(S.FLock);
  if (S.FFinished) {
    return TThreadState::Finished;
  }
  const bool Released = S.FSuspendCount == 0 || S.FTerminated;
  switch (S.FPlace) {
    case TThreadState::Created:
      if (!Released) {
        return TThreadState::Created;
      }
      return S.FTerminated ? TThreadState::Ending : TThreadState::Running;
    case TThreadState::Idle:
    case TThreadState::Held:
      return Released ? TThreadState::Running : S.FPlace;
    default:
      return S.FPlace;
  }
}

bool TThread::Suspended() const {
  return Private().FSuspended.load();
}

bool TThread::Terminated() const {
  return Private().FTerminated.load();
}

bool TThread::Finished() const {
  return Private().FFinished.load();
}

std::uint32_t TThread::ThreadID() const {
  return Private().FThreadID;
}

void TThread::Destroy() {
  WaitForEnd();
  TObject::Destroy();
}

void TThread::WaitForEnd() {
  TThreadPrivate& S = Private();
  if (S.FJoined) {
    return;
  }
  // A handle, not the kernel id: a thread that has ended frees its id for
  // another thread before it is joined.
  if (std::this_thread::get_id() == S.FHandle.get_id()) {
    throw EThread("A thread object cannot be destroyed from its own thread");
  }
  // Only the main thread writes the mark, so only it may read it.
  if (TSyncQueue::OnMainThread() && S.FMainRunsHandOver) {
    throw EThread(
        "A thread object cannot be destroyed from a method it synchronized, such as its "
        "OnTerminate handler");
  }
  if (!Finished()) {
    Terminate();
    Resume();
    TSyncQueue& Queue = TSyncQueue::Instance();
    if (TSyncQueue::OnMainThread()) {
      Queue.RunUntil([this] { return Finished(); });
    } else {
      std::unique_lock Lock(S.FLock);
      S.FWake.wait(Lock, [this] { return Finished(); });
    }
  }
  S.FHandle.join();
  S.FJoined = true;
}

void TThread::AfterConstruction() {
  if (!Private().FCreateSuspended) {
    Resume();
  }
}

void TThread::ThreadMain() {
  TThreadPrivate& S = Private();
  {
    std::unique_lock Lock(S.FLock);
    S.FThreadID = GetCurrentThreadId();
    S.FIdKnown = true;
    S.FWake.notify_all();
    S.WaitWhileSuspended(Lock, TThreadState::Created);
    S.FPlace = S.FTerminated ? TThreadState::Ending : TThreadState::Running;
  }
  if (!Terminated()) {
    try {
      Execute();
    } catch (...) {
      S.FFatalException = std::current_exception();
    }
  }
  S.Move(TThreadState::Running, TThreadState::Ending);
  try {
    DoTerminate();
  } catch (...) {
    if (!S.FFatalException) {
      S.FFatalException = std::current_exception();
    }
  }
  if (SmtSeamThreadEnding) {
    SmtSeamThreadEnding();
  }
  {
    // The last checkpoint and the finish under one lock: a Suspend that comes
    // before the finish holds the thread, one that comes after it finds the
    // thread finished.
    std::unique_lock Lock(S.FLock);
    S.WaitWhileSuspended(Lock, TThreadState::Ending);
    S.FSuspendCount = 0;
    S.FSuspended = false;
    S.FPlace = TThreadState::Finished;
    S.FFinished = true;  // under FLock for a destroyer off the main thread
    S.FWake.notify_all();
  }
  // And under the queue's lock for a destroyer on the main thread.
  TSyncQueue::Instance().Signal([] {});
}

void TThreadPrivate::WaitWhileSuspended(std::unique_lock<std::mutex>& Lock,
                                        TThreadState StoppedAs) {
  const TThreadState Was = FPlace;
  if (Was == TThreadState::Running) {
    FPlace = StoppedAs;
  }
  FWake.wait(Lock, [this] { return FSuspendCount == 0 || FTerminated; });
  FPlace = Was;
  if (FTerminated) {
    FSuspendCount = 0;
    FSuspended = false;
  }
}

void TThreadPrivate::Move(TThreadState From, TThreadState To) {
  std::lock_guard Guard(FLock);
  if (FPlace == From) {
    FPlace = To;
  }
}

void TThread::Checkpoint() {
  TThreadPrivate& S = Private();
  std::unique_lock Lock(S.FLock);
  if (S.FPlace == TThreadState::WaitingInSync) {
    S.FPlace = TThreadState::Running;
  }
  S.WaitWhileSuspended(Lock, TThreadState::Held);
}

void TThread::Resume() {
  TThreadPrivate& S = Private();
  std::lock_guard Guard(S.FLock);
  if (S.FSuspendCount > 0) {
    --S.FSuspendCount;
    if (S.FSuspendCount == 0) {
      S.FSuspended = false;
      S.FWake.notify_all();
    }
  }
}

void TThread::Suspend() {
  TThreadPrivate& S = Private();
  std::unique_lock Lock(S.FLock);
  if (Finished()) {
    return;
  }
  S.FSuspended = true;
  ++S.FSuspendCount;
  if (GetCurrentThreadId() == S.FThreadID) {
    S.WaitWhileSuspended(Lock, TThreadState::Idle);
  }
}

void TThread::Terminate() {
  TThreadPrivate& S = Private();
  std::lock_guard Guard(S.FLock);
  S.FTerminated = true;
  S.FWake.notify_all();
}

std::exception_ptr TThread::FatalException() const {
  return Private().FFatalException;
}

void TThread::DoTerminate() {
  if (OnTerminate) {
    Synchronize([this] { OnTerminate(this); });
  }
}

void TThread::Synchronize(const TThreadMethod& Method) {
  if (TSyncQueue::OnMainThread()) {
    Method();
    return;
  }
  // Only a thread in its run body reads as waiting; the termination
  // notification's hand-over stays part of Ending.
  TThreadPrivate& S = Private();
  S.Move(TThreadState::Running, TThreadState::WaitingInSync);
  try {
    TSyncQueue::Instance().Call([&S, &Method] {
      const THandOverMark Mark(S.FMainRunsHandOver);
      Method();
    });
  } catch (...) {
    S.Move(TThreadState::WaitingInSync, TThreadState::Running);
    throw;
  }
  Checkpoint();
}
