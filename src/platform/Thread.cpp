#include "Thread.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <new>

#include "SyncQueue.h"
#include "SysUtils.h"
#include "ThreadPrivate.h"

// Tests link a definition of this to make thread creation fail; the program
// itself has none.
extern "C" int SmtSeamThreadCreateError() __attribute__((weak));
// Tests link a definition of this to stop a thread right before it finishes,
// after its run and its termination notification.
extern "C" void SmtSeamThreadEnding() __attribute__((weak));

TThread::TThread(bool CreateSuspended) {
  TThreadPrivate& S = *new (FState) TThreadPrivate(CreateSuspended);
  int Error = SmtSeamThreadCreateError ? SmtSeamThreadCreateError() : 0;
  if (Error == 0) {
    Error = ::pthread_create(&S.FHandle, nullptr, &TThread::ThreadStart, this);
  }
  if (Error != 0) {
    S.~TThreadPrivate();
    throw EThread("Thread creation error: " + SysErrorMessage(Error));
  }
  std::unique_lock Lock(S.FLock);
  S.FWake.wait(Lock, [&S] { return S.FIdKnown; });
}

TThread::~TThread() {
  WaitForEnd();
  State().~TThreadPrivate();
}

TThreadPrivate& TThread::State() {
  static_assert(sizeof(TThreadPrivate) == StateSize, "StateSize is the state's size");
  static_assert(alignof(TThreadPrivate) <= StateAlign, "StateAlign is enough for the state");
  return *std::launder(reinterpret_cast<TThreadPrivate*>(FState));
}

const TThreadPrivate& TThread::State() const {
  return *std::launder(reinterpret_cast<const TThreadPrivate*>(FState));
}

bool TThread::Suspended() const {
  return State().FSuspended.load();
}

bool TThread::Terminated() const {
  return State().FTerminated.load();
}

bool TThread::Finished() const {
  return State().FFinished.load();
}

std::uint32_t TThread::ThreadID() const {
  return State().FThreadID;
}

void TThread::Destroy() {
  WaitForEnd();
  TObject::Destroy();
}

void TThread::WaitForEnd() {
  TThreadPrivate& S = State();
  if (S.FJoined) {
    return;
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
  ::pthread_join(S.FHandle, nullptr);
  S.FJoined = true;
}

void TThread::AfterConstruction() {
  if (!State().FCreateSuspended) {
    Resume();
  }
}

void* TThread::ThreadStart(void* Self) {
  static_cast<TThread*>(Self)->ThreadMain();
  return nullptr;
}

void TThread::ThreadMain() {
  TThreadPrivate& S = State();
  {
    std::unique_lock Lock(S.FLock);
    S.FThreadID = static_cast<std::uint32_t>(::gettid());
    S.FIdKnown = true;
    S.FWake.notify_all();
    S.WaitWhileSuspended(Lock);
  }
  if (!Terminated()) {
    try {
      Execute();
    } catch (...) {
      S.FFatalException = std::current_exception();
    }
  }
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
    S.WaitWhileSuspended(Lock);
    S.FSuspendCount = 0;
    S.FSuspended = false;
    S.FFinished = true;  // under FLock for a destroyer off the main thread
    S.FWake.notify_all();
  }
  // And under the queue's lock for a destroyer on the main thread.
  TSyncQueue::Instance().Signal([] {});
}

void TThreadPrivate::WaitWhileSuspended(std::unique_lock<std::mutex>& Lock) {
  FWake.wait(Lock, [this] { return FSuspendCount == 0 || FTerminated; });
  if (FTerminated) {
    FSuspendCount = 0;
    FSuspended = false;
  }
}

void TThread::Checkpoint() {
  TThreadPrivate& S = State();
  std::unique_lock Lock(S.FLock);
  S.WaitWhileSuspended(Lock);
}

void TThread::Resume() {
  TThreadPrivate& S = State();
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
  TThreadPrivate& S = State();
  std::unique_lock Lock(S.FLock);
  if (Finished()) {
    return;
  }
  S.FSuspended = true;
  ++S.FSuspendCount;
  if (::gettid() == static_cast<pid_t>(S.FThreadID)) {
    S.WaitWhileSuspended(Lock);
  }
}

void TThread::Terminate() {
  TThreadPrivate& S = State();
  std::lock_guard Guard(S.FLock);
  S.FTerminated = true;
  S.FWake.notify_all();
}

std::exception_ptr TThread::FatalException() const {
  return State().FFatalException;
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
  TSyncQueue::Instance().Call(Method);
  Checkpoint();
}
