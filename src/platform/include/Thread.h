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

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "System.h"

using TThreadMethod = std::function<void()>;

// Where a thread is in its life. Its count of suspensions and its flags decide
// each move (Thread.cpp); State() reads them under the thread's lock.
//
//   from           by                                           to
//   Created        the last suspension undone (Resume)          Running
//   Created        termination requested                        Ending
//   Running        the thread calls Synchronize                 WaitingInSync
//   Running        the thread suspends itself                   Idle
//   Running        the run body returns                         Ending
//   WaitingInSync  the main thread has run the method           Running
//   WaitingInSync  the same, with a suspension pending          Held
//   Idle, Held     the last suspension undone, or termination   Running
//   Ending         the termination notification has run and     Finished
//                  no suspension is pending (or termination is)
//
// A Suspend from another thread only raises the count: the thread stays
// Running, or WaitingInSync, until its next checkpoint; one in Ending stops
// there before it finishes and stays Ending. A thread released from a wait
// reads as where it goes before it has woken. Nothing leaves Finished.
// Destroy called where the thread cannot end first (see Destroy) moves
// nothing: it raises, and the thread goes on from where it was.
enum class TThreadState : std::uint8_t {
  Created,        // made, waiting for its first Resume; the run body has not begun
  Running,        // in its run body
  WaitingInSync,  // in Synchronize, until the main thread has run the method
  Idle,           // stopped inside its own Suspend
  Held,           // stopped at a checkpoint by another thread's Suspend
  Ending,         // the run body is over or skipped; the notification is due
  Finished,       // its thread has ended
};

// The system side of a thread object: its thread, its lock and the flags the
// lock guards. Its members are the C++ library's, so their sizes are the
// target's own; only Thread.cpp touches them.
struct TThreadPrivate {
  explicit TThreadPrivate(bool CreateSuspended)
      : FSuspendCount(1), FCreateSuspended(CreateSuspended), FSuspended(true) {}

  // Waits while suspensions are pending, unless termination is requested. A
  // thread in its run body reads as StoppedAs meanwhile.
  void WaitWhileSuspended(std::unique_lock<std::mutex>& Lock, TThreadState StoppedAs);
  // Moves the thread's place from From to To, if it is at From.
  void Move(TThreadState From, TThreadState To);

  mutable std::mutex FLock;  // guards the suspension count and the flags' changes
  std::condition_variable FWake;
  int FSuspendCount;
  bool FCreateSuspended;
  std::atomic<bool> FSuspended;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  std::uint32_t FThreadID = 0;
  bool FIdKnown = false;
  bool FJoined = false;
  // Set while the main thread runs a method this thread handed over, so the
  // thread waits for the main thread. Main thread only.
  bool FMainRunsHandOver = false;
  // Where the thread's own code is; State() adds what the count and the
  // flags decide but the thread has not yet woken to.
  TThreadState FPlace = TThreadState::Created;
  std::thread FHandle;
  std::exception_ptr FFatalException;
};

class TThread : public TObject {
 public:
  // Makes the system thread. It reports its kernel id, then waits for the
  // first Resume without running anything. Raises EThread "Thread creation
  // error: %s" when the system cannot make it.
  explicit TThread(bool CreateSuspended);

  // The one way to end a thread object. Requests termination, undoes one
  // suspension, then waits until the thread has finished while running the
  // requests queued for the main thread. Only then are the members of derived
  // classes destroyed.
  //
  // Two callers would wait for ever, so they get EThread instead, with the
  // object and its thread untouched and destroyable later as usual:
  //  - the thread itself (its run body, or its termination notification
  //    when that does not go through Synchronize): it would wait for its own
  //    end;
  //  - the main thread while it runs a method this thread handed over
  //    (OnTerminate included): the thread waits in Synchronize until that
  //    method returns. Raised inside the method, the EThread goes back to the
  //    thread like any exception of a handed-over method, unless caught.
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

  TThreadState State() const;
  bool Suspended() const;
  bool Terminated() const;
  bool Finished() const;
  std::uint32_t ThreadID() const;

  // The exception that ended the run body, if one did. Reported nowhere.
  std::exception_ptr FatalException() const;

  // Run on the main thread, through Synchronize, when the thread's run ends.
  std::function<void(TObject* Sender)> OnTerminate;

  static TClass ClassInfo();
  TClass ClassType() const override { return ClassInfo(); }

 protected:
  // Protected, so `delete` and a default-deleting std::unique_ptr do not
  // compile: they would destroy a derived class's members first, while its
  // thread may still be in its run body reading them. A derived class keeps
  // its own destructor protected too (an implicit one is public) and checks
  // that in its own file, as nothing here can. What still reaches this
  // destructor without Destroy (a derived constructor that throws) finds it
  // waiting for the thread's end.
  ~TThread() override;

  // The run body.
  virtual void Execute() = 0;
  // The termination notification: runs OnTerminate on the main thread.
  virtual void DoTerminate();
  // Runs Method on the main thread: at once when called there, otherwise
  // through the queue, waiting until it has run.
  void Synchronize(const TThreadMethod& Method);

 private:
  friend struct TThreadRoutines;

  void ThreadMain();
  void Checkpoint();
  void WaitForEnd();

  TThreadPrivate& Private() { return FState; }
  const TThreadPrivate& Private() const { return FState; }

  // The system thread, its lock and its flags, inside the object, so a
  // waiting thread sleeps on a word of its own object. Its size is the C++
  // library's on the target, so the object's size follows the target too.
  TThreadPrivate FState;
};
