#include "SyncQueue.h"

#include <thread>

TSyncQueue& TSyncQueue::Instance() {
  static TSyncQueue* Queue = new TSyncQueue;
  return *Queue;
}

namespace {

// The thread that runs the program's static initialisation is its main
// thread. It is known by its own id: only on Linux does the main thread's
// system id equal the process id.
const std::thread::id kMainThread = std::this_thread::get_id();

}  // namespace

bool TSyncQueue::OnMainThread() {
  return std::this_thread::get_id() == kMainThread;
}

TSyncQueue::TSyncQueue() = default;

void TSyncQueue::Call(const std::function<void()>& Method) {
  TRequest Request{&Method, nullptr};
  std::unique_lock Lock(FLock);
  FPending.push_back(&Request);
  // The main thread is woken with the lock released, so its first step,
  // taking the lock, does not put it straight back to sleep.
  Lock.unlock();
  FMainWake.notify_one();
  FWake.Raise();
  Lock.lock();
  FRequestDone.wait(Lock, [&] { return Request.Done; });
  Lock.unlock();
  if (Request.Error) {
    std::rethrow_exception(Request.Error);
  }
}

void TSyncQueue::RunBatch(std::unique_lock<std::mutex>& Lock) {
  std::deque<TRequest*> Batch;
  Batch.swap(FPending);
  Lock.unlock();
  for (TRequest* Request : Batch) {
    try {
      (*Request->Method)();
    } catch (...) {
      Request->Error = std::current_exception();
    }
    // The requester may return and free Request as soon as it sees Done.
    {
      std::lock_guard Guard(FLock);
      Request->Done = true;
    }
    // Woken after the lock is free, the requester need not wait for it again;
    // the condition variable lives as long as the process.
    FRequestDone.notify_all();
  }
  Lock.lock();
}

bool TSyncQueue::RunPending() {
  std::unique_lock Lock(FLock);
  if (FPending.empty()) {
    return false;
  }
  RunBatch(Lock);
  return true;
}

void TSyncQueue::RunUntil(const std::function<bool()>& Done) {
  std::unique_lock Lock(FLock);
  while (!Done()) {
    if (FPending.empty()) {
      FMainWake.wait(Lock);
    } else {
      RunBatch(Lock);
    }
  }
}

std::size_t TSyncQueue::PendingCount() {
  std::lock_guard Guard(FLock);
  return FPending.size();
}

void TSyncQueue::Signal(const std::function<void()>& Change) {
  std::lock_guard Guard(FLock);
  Change();
  FMainWake.notify_all();
}

void TSyncQueue::AcknowledgeWake() {
  FWake.Acknowledge();
}
