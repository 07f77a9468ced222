// A worker of the peer window, as written directly on Qt: a QThread that
// makes one pass per wake-up, hands its line to the main thread with a
// blocking queued call and waits on a condition for the next wake-up.
#pragma once

#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <functional>

class TPeerWorker : public QThread {
 public:
  // Show runs on Receiver's thread with each pass line. Returns once the
  // worker's thread id is known; the first pass starts then.
  TPeerWorker(QString Prefix, QObject* Receiver, std::function<void(const QString&)> Show);

  // The next pass, if the worker is waiting for one; a wake-up during a
  // pass is not remembered.
  void Wake();
  // Ends the worker at its next wake-up (or after the pass under way).
  void Stop();
  bool Idle() const { return FIdle.load(); }
  quint32 Tid() const { return FTid.load(); }

 protected:
  void run() override;

 private:
  // False once stopped.
  bool AwaitWake();

  const QString FPrefix;
  QObject* const FReceiver;
  const std::function<void(const QString&)> FShow;
  QMutex FLock;
  QWaitCondition FWoken;
  bool FWake = false;
  bool FStop = false;
  std::atomic<bool> FIdle{false};
  std::atomic<quint32> FTid{0};
};
