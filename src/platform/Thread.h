// The thread facility: a system thread created suspended, woken and held by
// counting suspensions, ended by a termination request.
//
// Linux cannot stop another thread from outside, so suspension is
// cooperative: a thread that suspends itself stops inside Suspend, and a
// Suspend aimed at another thread takes effect at that thread's next
// checkpoint (right after a Synchronize hand-over returns, and before the
// thread ends). Once termination is requested no suspension wait blocks, so
// destruction always gets the thread to its end.
#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>

#include "System.h"

using TThreadMethod = std::function<void()>;

class TThread : public TObject {
 public:
  // Makes the system thread. It reports its kernel id, then waits for the
  // first Resume without running anything. Raises EThread "Thread creation
  // error: %s" when the system cannot make it.
  explicit TThread(bool CreateSuspended);
  ~TThread() override;

  // Requests termination, undoes one suspension, then waits until the thread
  // has finished while running the requests queued for the main thread.
  // Only then are the members of derived classes destroyed.
  void Destroy() override;

  // Starts a thread that was not created suspended.
  void AfterConstruction();

  // Undoes one suspension; the thread goes on once none is left. Does nothing
  // on a thread that is not suspended, also a finished one.
  void Resume();
  // Adds one suspension and sets the suspended flag. Called by the thread
  // itself it stops here; otherwise the thread stops at its next checkpoint.
  // Does nothing on a finished thread.
  void Suspend();
  // Sets the termination flag; suspension waits stop blocking from then on.
  void Terminate();

  bool Suspended() const { return FSuspended.load(); }
  bool Terminated() const { return FTerminated.load(); }
  bool Finished() const { return FFinished.load(); }
  std::uint32_t ThreadID() const { return FThreadID; }

  // The exception that ended the run body, if one did. Reported nowhere.
  std::exception_ptr FatalException() const;

  // Run on the main thread, through Synchronize, when the thread's run ends.
  std::function<void(TObject* Sender)> OnTerminate;

  static TClass ClassInfo();
  TClass ClassType() const override { return ClassInfo(); }

 protected:
  // The run body.
  virtual void Execute() = 0;
  // The termination notification: runs OnTerminate on the main thread.
  virtual void DoTerminate();
  // Runs Method on the main thread: at once when called there, otherwise
  // through the queue, waiting until it has run.
  void Synchronize(const TThreadMethod& Method);

 private:
  friend struct TThreadRoutines;

  static void* ThreadStart(void* Self);
  void ThreadMain();
  // Waits while suspensions are pending, unless termination is requested.
  void WaitWhileSuspended(std::unique_lock<std::mutex>& Lock);
  void Checkpoint();
  void WaitForEnd();

  std::mutex FLock;  // guards the suspension count and the flags' changes
  std::condition_variable FWake;
  int FSuspendCount;
  bool FCreateSuspended;
  std::atomic<bool> FSuspended;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  std::uint32_t FThreadID = 0;
  bool FIdKnown = false;
  bool FJoined = false;
  pthread_t FHandle{};
  std::exception_ptr FFatalException;
};
