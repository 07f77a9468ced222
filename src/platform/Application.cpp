// The application object: the toolkit's application, the loop, and the
// hook that runs the Synchronize queue from the loop.
#include <fcntl.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFont>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "ControlsQt.h"
#include "Dispatch.h"
#include "DisplayCheck.h"
#include "Forms.h"
#include "SyncQueue.h"

using Smt::InstallAccessibleControls;
using Smt::SetErrorSink;
using Smt::TDisplayCheck;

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

// The signals with which the system asks a program to end: logging out or
// shutting down (SIGTERM), Ctrl+C in the terminal that started it (SIGINT).
constexpr int kEndSignals[] = {SIGTERM, SIGINT};

// What the signal handler, which may run on any thread, touches: the write
// end of the pipe that the loop watches, and the end signals seen so far.
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<int> GEndSignalFd{-1};
std::atomic<int> GEndSignalsSeen{0};

void OnEndSignal(int Signal) {
  if (GEndSignalsSeen.fetch_add(1) > 0) {
    // A second request while the first is being handled: the default action,
    // delivered as soon as this handler returns.
    std::signal(Signal, SIG_DFL);
    std::raise(Signal);
    return;
  }
  const int SavedErrno = errno;
  const char Byte = 1;
  [[maybe_unused]] const ssize_t Written = ::write(GEndSignalFd.load(), &Byte, 1);
  errno = SavedErrno;
}

// Made once for the process and never closed, so a handler still running on
// another thread never writes into a descriptor that has been reused.
const int* EndSignalPipe() {
  static const int* Pipe = [] {
    static int Fds[2] = {-1, -1};
    if (::pipe2(Fds, O_CLOEXEC | O_NONBLOCK) != 0) {
      return static_cast<const int*>(nullptr);
    }
    GEndSignalFd = Fds[1];
    return static_cast<const int*>(Fds);
  }();
  return Pipe;
}

void DrainEndSignals(int Fd) {
  char Bytes[16];
  while (::read(Fd, Bytes, sizeof Bytes) > 0) {
  }
}

}  // namespace

struct TApplicationPeer {
  // QApplication keeps references to argc and argv for its whole life.
  int Argc = 1;
  std::string Argv0;
  std::string PlatformOption = "-platform";
  std::string Platform;
  char* Argv[4] = {};
  std::unique_ptr<QApplication> App;
  std::unique_ptr<QSocketNotifier> WakeNotifier;
  std::unique_ptr<QSocketNotifier> EndSignalNotifier;
  struct sigaction OldActions[std::size(kEndSignals)] = {};

  // An end signal closes the main form as its close box does.
  void WatchEndSignals(TApplication& App);
  void UnwatchEndSignals();
};

void TApplicationPeer::WatchEndSignals(TApplication& App) {
  const int* Pipe = EndSignalPipe();
  if (Pipe == nullptr) {
    return;
  }
  DrainEndSignals(Pipe[0]);
  GEndSignalsSeen = 0;
  EndSignalNotifier = std::make_unique<QSocketNotifier>(Pipe[0], QSocketNotifier::Read);
  QObject::connect(EndSignalNotifier.get(), &QSocketNotifier::activated, EndSignalNotifier.get(),
                   [&App, Fd = Pipe[0]] {
                     DrainEndSignals(Fd);
                     if (App.MainForm() != nullptr) {
                       App.MainForm()->Close();
                     } else {
                       App.Terminate();
                     }
                   });
  struct sigaction Action = {};
  Action.sa_handler = OnEndSignal;
  sigemptyset(&Action.sa_mask);
  Action.sa_flags = SA_RESTART;
  for (std::size_t I = 0; I < std::size(kEndSignals); ++I) {
    sigaction(kEndSignals[I], nullptr, &OldActions[I]);
    // A signal ignored by whoever started the program (a background job,
    // nohup) stays ignored.
    if (OldActions[I].sa_handler != SIG_IGN) {
      sigaction(kEndSignals[I], &Action, nullptr);
    }
  }
}

void TApplicationPeer::UnwatchEndSignals() {
  if (EndSignalNotifier == nullptr) {
    return;
  }
  for (std::size_t I = 0; I < std::size(kEndSignals); ++I) {
    sigaction(kEndSignals[I], &OldActions[I], nullptr);
  }
  EndSignalNotifier.reset();
}

TApplication::TApplication() : TComponent(nullptr), FPeer(std::make_unique<TApplicationPeer>()) {
  FTitle = ExecutableName();
  auto Display = std::make_unique<TDisplayCheck>(FTitle);
  if (!Display->Usable()) {
    for (const std::string& Line : Display->Problems()) {
      std::fprintf(stderr, "%s: %s\n", FTitle.c_str(), Line.c_str());
    }
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (Display->WaylandWithoutSeat()) {
    // Without a seat there is no keyboard to serve, and Qt's Wayland input
    // method dereferences the missing seat when a list opens or a key goes
    // up; a module name that matches none leaves the toolkit without one,
    // whichever the session asked for.
    ::setenv("QT_IM_MODULE", "none", 1);
  }
  FPeer->Argv0 = FTitle;
  FPeer->Argv[0] = FPeer->Argv0.data();
  // The platform whose display answered, so the toolkit does not try first
  // one that did not; X11 first where both are offered.
  if (!Display->Platform().empty()) {
    FPeer->Platform = Display->Platform();
    FPeer->Argv[FPeer->Argc++] = FPeer->PlatformOption.data();
    FPeer->Argv[FPeer->Argc++] = FPeer->Platform.data();
  }
  FPeer->App = std::make_unique<QApplication>(FPeer->Argc, FPeer->Argv);
  Display.reset();
  // Closing the main form terminates, through Terminate, not through Qt.
  QApplication::setQuitOnLastWindowClosed(false);
  InstallAccessibleControls();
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
  FPeer->WatchEndSignals(*this);
  SetErrorSink([this](const Exception& E) { ShowException(E); });
  Application = this;
}

TApplication::~TApplication() {
  // Forms and controls go while the toolkit still stands; the queue and
  // whatever a waiting worker may touch are left alone.
  DestroyComponents();
  SetErrorSink(nullptr);
  FPeer->UnwatchEndSignals();
  FPeer->WakeNotifier.reset();
  FPeer->App.reset();
  if (Application == this) {
    Application = nullptr;
  }
}

void TApplication::ComponentRemoved(TComponent* Component) {
  if (Component == FMainForm) {
    FMainForm = nullptr;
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
