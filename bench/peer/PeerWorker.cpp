/*
 * Runs a thread that makes a pass, hands its line to the receiver's thread and sleeps until woken.
 * FLock guards the two request flags, and FWoken serves both the constructor's wait for the id and
 * the wait between passes. The receiver's thread must run its event loop, or the pass never
 * returns.
 */
#include "PeerWorker.h"

#include <unistd.h>

#include <QMetaObject>

namespace {

constexpr quint32 kLastCount = 1000;  // the 1001st pass is the last

}  // namespace

TPeerWorker::TPeerWorker(QString Prefix, QObject* Receiver,
                         std::function<void(const QString&)> Show)
    : FPrefix(std::move(Prefix)), FReceiver(Receiver), FShow(std::move(Show)) {
  start();
  QMutexLocker Guard(&FLock);
  while (FTid.load() == 0) {
    FWoken.wait(&FLock);
  }
}

void TPeerWorker::Wake() {
  QMutexLocker Guard(&FLock);
  if (FIdle.load()) {
    FWake = true;
    FWoken.wakeAll();
  }
}

void TPeerWorker::Stop() {
  QMutexLocker Guard(&FLock);
  FStop = true;
  FWoken.wakeAll();
}

bool TPeerWorker::AwaitWake() {
  QMutexLocker Guard(&FLock);
  FIdle.store(true);
  while (!FWake && !FStop) {
    FWoken.wait(&FLock);
  }
  // Uses up the request, so one wake-up gives one pass. FStop stays set, so a stop made during a
  // pass is seen here without waiting.
  FWake = false;
  FIdle.store(false);
  return !FStop;
}

void TPeerWorker::run() {
  {
    QMutexLocker Guard(&FLock);
    FTid.store(static_cast<quint32>(::gettid()));
    FWoken.wakeAll();
  }
  QElapsedTimer Clock;
  Clock.start();
  qint64 Now = 0;
  const QString Id = FPrefix + QStringLiteral("ID:") + QString::number(FTid.load());
  for (quint32 Count = 0; Count <= kLastCount; ++Count) {
    const qint64 Prev = Now;
    Now = Clock.nsecsElapsed();
    const QString Line = Id + QStringLiteral("  count=") + QString::number(Count) +
                         QStringLiteral("  d(ms)=") + QString::number((Now - Prev) / 1000000);
    // Line can be captured by reference because the call blocks until FShow has returned.
    QMetaObject::invokeMethod(
        FReceiver, [this, &Line] { FShow(Line); }, Qt::BlockingQueuedConnection);
    if (Count == kLastCount || !AwaitWake()) {
      break;
    }
  }
}
