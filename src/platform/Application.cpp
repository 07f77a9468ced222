// The application object: the toolkit's application, the loop, and the
// hook that runs the Synchronize queue from the loop.
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFont>
#include <QSocketNotifier>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "ControlsQt.h"
#include "Forms.h"
#include "SyncQueue.h"

TApplication* Application = nullptr;

namespace {

std::string ExecutableName() {
  char Path[PATH_MAX];
  const ssize_t Length = ::readlink("/proc/self/exe", Path, sizeof Path - 1);
  if (Length <= 0) {
    return "smthreads";
  }
  const std::string Full(Path, static_cast<std::size_t>(Length));
  return Full.substr(Full.find_last_of('/') + 1);
}

}  // namespace

struct TApplicationPeer {
  // QApplication keeps references to argc and argv for its whole life.
  int Argc = 1;
  std::string Argv0;
  char* Argv[2] = {nullptr, nullptr};
  std::unique_ptr<QApplication> App;
  std::unique_ptr<QSocketNotifier> WakeNotifier;
};

TApplication::TApplication() : TComponent(nullptr), FPeer(std::make_unique<TApplicationPeer>()) {
  FTitle = ExecutableName();
  if (!DisplayAvailable()) {
    std::fprintf(stderr,
                 "%s: no display found; run it under a desktop session or with: xvfb-run %s\n",
                 FTitle.c_str(), FTitle.c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }
  FPeer->Argv0 = FTitle;
  FPeer->Argv[0] = FPeer->Argv0.data();
  FPeer->App = std::make_unique<QApplication>(FPeer->Argc, FPeer->Argv);
  // Closing the main form terminates, through Terminate, not through Qt.
  QApplication::setQuitOnLastWindowClosed(false);
  // A sans font with the narrow metrics the designs were laid out for, where
  // the system has one; the design's texts would not fit a wider one.
  QFont Font;
  Font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Sans Serif")});
  Font.setStyleHint(QFont::SansSerif);
  Font.setPixelSize(11);
  QApplication::setFont(Font);

  TSyncQueue& Queue = TSyncQueue::Instance();
  FPeer->WakeNotifier = std::make_unique<QSocketNotifier>(Queue.WakeFd(), QSocketNotifier::Read);
  QObject::connect(FPeer->WakeNotifier.get(), &QSocketNotifier::activated,
                   FPeer->WakeNotifier.get(), [&Queue] {
                     Queue.AcknowledgeWake();
                     Queue.RunPending();
                   });
  // Requests queued while a handler ran are taken before the loop sleeps.
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                   FPeer->WakeNotifier.get(), [&Queue] { Queue.RunPending(); });
  Application = this;
}

TApplication::~TApplication() {
  // Forms and controls go while the toolkit still stands; the queue and
  // whatever a waiting worker may touch are left alone.
  DestroyComponents();
  FPeer->WakeNotifier.reset();
  FPeer->App.reset();
  if (Application == this) {
    Application = nullptr;
  }
}

void TApplication::Run() {
  if (FMainForm != nullptr) {
    FMainForm->Show();
  }
  QApplication::exec();
}

void TApplication::Terminate() {
  FTerminated = true;
  // Posted behind what already waits, so that is still handled.
  QMetaObject::invokeMethod(
      FPeer->App.get(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void TApplication::ProcessMessages() {
  QCoreApplication::processEvents();
}
