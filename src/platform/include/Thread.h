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

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>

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

struct TThreadPrivate;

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

  static void* ThreadStart(void* Self);
  void ThreadMain();
  void Checkpoint();
  void WaitForEnd();

  TThreadPrivate& Private();
  const TThreadPrivate& Private() const;

  // The system thread, its lock and its flags (ThreadPrivate.h), built in
  // place: inside the object, so construction allocates nothing that could
  // fail and a waiting thread sleeps on a word of its own object. Thread.cpp
  // checks that the size and alignment fit. The size follows the target's
  // C library: its mutex is 40 bytes on x86-64 and 48 on arm64.
#if defined(__x86_64__)
  static constexpr std::size_t StateSize = 120;
#elif defined(__aarch64__)
  static constexpr std::size_t StateSize = 128;
#else
#error "The thread state's size is known for x86-64 and arm64 only; Thread.cpp tells the size"
#endif
  static constexpr std::size_t StateAlign = 8;
  alignas(StateAlign) std::byte FState[StateSize];
};
