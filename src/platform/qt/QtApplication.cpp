// The application's desktop side on Qt: the toolkit's application object,
// its loop, the Synchronize queue's wake-up and the end signals watched from
// the loop, and the error box.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QSocketNotifier>
#include <cstdio>
#include <cstdlib>

#include "ControlsQt.h"
#include "DisplayCheck.h"
#include "EndSignals.h"
#include "Forms.h"
#include "QtBackend.h"
#include "SyncQueue.h"

namespace Smt {

namespace {

class TQtApplication final : public TApplicationDriver {
 public:
  TQtApplication(TApplication& App, const std::string& Title);
  ~TQtApplication() override;
  TQtApplication(const TQtApplication&) = delete;
  TQtApplication& operator=(const TQtApplication&) = delete;

  void Run() override { QApplication::exec(); }
  void Quit() override {
    // Posted behind what already waits, so that is still handled.
    QMetaObject::invokeMethod(
        FApp.get(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  }
  void ProcessMessages() override { QCoreApplication::processEvents(); }
  void ShowError(const std::string& Title, const std::string& Text, TForm* Owner) override;

 private:
  // QApplication keeps references to argc and argv for its whole life.
  int FArgc = 1;
  std::string FArgv0;
  std::string FPlatformOption = "-platform";
  std::string FPlatform;
  char* FArgv[4] = {};
  std::unique_ptr<QApplication> FApp;
  std::unique_ptr<QSocketNotifier> FWakeNotifier;
  std::unique_ptr<TEndSignals> FEndSignals;
  std::unique_ptr<QSocketNotifier> FEndSignalNotifier;
};

TQtApplication::TQtApplication(TApplication& App, const std::string& Title) : FArgv0(Title) {
  auto Display = std::make_unique<TDisplayCheck>(Title);
  if (!Display->Usable()) {
    for (const std::string& Line : Display->Problems()) {
      std::fprintf(stderr, "%s: %s\n", Title.c_str(), Line.c_str());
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
  FArgv[0] = FArgv0.data();
  // The platform whose display answered, so the toolkit does not try first
  // one that did not.
  if (!Display->Platform().empty()) {
    FPlatform = Display->Platform();
    FArgv[FArgc++] = FPlatformOption.data();
    FArgv[FArgc++] = FPlatform.data();
  }
  FApp = std::make_unique<QApplication>(FArgc, FArgv);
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
  FWakeNotifier = std::make_unique<QSocketNotifier>(static_cast<int>(Queue.WakeHandle()),
                                                    QSocketNotifier::Read);
  QObject::connect(FWakeNotifier.get(), &QSocketNotifier::activated, FWakeNotifier.get(), [&Queue] {
    Queue.AcknowledgeWake();
    Queue.RunPending();
  });
  // Requests queued while a handler ran are taken before the loop sleeps.
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                   FWakeNotifier.get(), [&Queue] { Queue.RunPending(); });

  FEndSignals = std::make_unique<TEndSignals>();
  if (const int Fd = FEndSignals->Descriptor(); Fd >= 0) {
    FEndSignalNotifier = std::make_unique<QSocketNotifier>(Fd, QSocketNotifier::Read);
    QObject::connect(FEndSignalNotifier.get(), &QSocketNotifier::activated,
                     FEndSignalNotifier.get(), [this, &App] {
                       FEndSignals->Drain();
                       EndRequested(App);
                     });
  }
}

TQtApplication::~TQtApplication() {
  FEndSignalNotifier.reset();
  FEndSignals.reset();
  FWakeNotifier.reset();
  FApp.reset();
}

void TQtApplication::ShowError(const std::string& Title, const std::string& Text, TForm* Owner) {
  QWidget* Parent = Owner != nullptr ? WidgetOf(*Owner) : nullptr;
  QMessageBox Box(QMessageBox::Critical, ToQt(Title), ToQt(Text), QMessageBox::Ok, Parent);
  Box.setTextFormat(Qt::PlainText);
  // So that the user can copy the message; keyboard selection would take the
  // focus, and with it Return, from the OK button.
  Box.setTextInteractionFlags(Qt::TextSelectableByMouse);
  Box.exec();
}

}  // namespace

std::unique_ptr<TApplicationDriver> NewQtApplication(TApplication& App, const std::string& Title) {
  return std::make_unique<TQtApplication>(App, Title);
}

}  // namespace Smt
