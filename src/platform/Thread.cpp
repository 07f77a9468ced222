#include "Thread.h"

#include <sys/syscall.h>
#include <unistd.h>

#include "SyncQueue.h"
#include "SysUtils.h"

// Tests link a definition of this to make thread creation fail; the program
// itself has none.
extern "C" int SmtSeamThreadCreateError() __attribute__((weak));
// Tests link a definition of this to stop a thread right before it finishes,
// after its run and its termination notification.
extern "C" void SmtSeamThreadEnding() __attribute__((weak));

TThread::TThread(bool CreateSuspended)
    : FSuspendCount(1), FCreateSuspended(CreateSuspended), FSuspended(true) {
  int Error = SmtSeamThreadCreateError ? SmtSeamThreadCreateError() : 0;
  if (Error == 0) {
    Error = ::pthread_create(&FHandle, nullptr, &TThread::ThreadStart, this);
  }
  if (Error != 0) {
    throw EThread("Thread creation error: " + SysErrorMessage(Error));
  }
  std::unique_lock Lock(FLock);
  FWake.wait(Lock, [this] { return FIdKnown; });
}

TThread::~TThread() {
  WaitForEnd();
  if (!FJoined) {
    ::pthread_join(FHandle, nullptr);
  }
}

void TThread::Destroy() {
  WaitForEnd();
  TObject::Destroy();
}

void TThread::WaitForEnd() {
  if (FJoined) {
    return;
  }
  if (!Finished()) {
    Terminate();
    Resume();
    TSyncQueue& Queue = TSyncQueue::Instance();
    if (TSyncQueue::OnMainThread()) {
      Queue.RunUntil([this] { return Finished(); });
    } else {
      std::unique_lock Lock(FLock);
      FWake.wait(Lock, [this] { return Finished(); });
    }
  }
  ::pthread_join(FHandle, nullptr);
  FJoined = true;
}

void TThread::AfterConstruction() {
  if (!FCreateSuspended) {
    Resume();
  }
}

void* TThread::ThreadStart(void* Self) {
  static_cast<TThread*>(Self)->ThreadMain();
  return nullptr;
}

void TThread::ThreadMain() {
  {
    std::unique_lock Lock(FLock);
    FThreadID = static_cast<std::uint32_t>(::gettid());
    FIdKnown = true;
    FWake.notify_all();
    WaitWhileSuspended(Lock);
  }
  if (!Terminated()) {
    try {
      Execute();
    } catch (...) {
      FFatalException = std::current_exception();
    }
  }
  try {
    DoTerminate();
  } catch (...) {
    if (!FFatalException) {
      FFatalException = std::current_exception();
    }
  }
  if (SmtSeamThreadEnding) {
    SmtSeamThreadEnding();
  }
  {
    // The last checkpoint and the finish under one lock: a Suspend that comes
    // before the finish holds the thread, one that comes after it finds the
    // thread finished.
    std::unique_lock Lock(FLock);
    WaitWhileSuspended(Lock);
    FSuspendCount = 0;
    FSuspended = false;
    FFinished = true;  // under FLock for a destroyer off the main thread
    FWake.notify_all();
  }
  // And under the queue's lock for a destroyer on the main thread.
  TSyncQueue::Instance().Signal([] {});
}

void TThread::WaitWhileSuspended(std::unique_lock<std::mutex>& Lock) {
  FWake.wait(Lock, [this] { return FSuspendCount == 0 || FTerminated; });
  if (FTerminated) {
    FSuspendCount = 0;
    FSuspended = false;
  }
}

void TThread::Checkpoint() {
  std::unique_lock Lock(FLock);
  WaitWhileSuspended(Lock);
}

void TThread::Resume() {
  std::lock_guard Guard(FLock);
  if (FSuspendCount > 0) {
    --FSuspendCount;
    if (FSuspendCount == 0) {
      FSuspended = false;
      FWake.notify_all();
    }
  }
}

void TThread::Suspend() {
  std::unique_lock Lock(FLock);
  if (Finished()) {
    return;
  }
  FSuspended = true;
  ++FSuspendCount;
  if (::gettid() == static_cast<pid_t>(FThreadID)) {
    WaitWhileSuspended(Lock);
  }
}

void TThread::Terminate() {
  std::lock_guard Guard(FLock);
  FTerminated = true;
  FWake.notify_all();
}

std::exception_ptr TThread::FatalException() const {
  return FFatalException;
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
