/*
 * Puts an event filter on a window that, at the first paint event, queues a report to the event
 * loop; the report writes its two lines to stdout and ends the process from there.
 */
#include "FirstFrame.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long MonotonicNs() {
  timespec Now{};
  ::clock_gettime(CLOCK_MONOTONIC, &Now);
  return Now.tv_sec * 1000000000LL + Now.tv_nsec;
}

class TFirstPaint : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::Paint && !FSeen) {
      FSeen = true;
      // Queued, so it runs once the whole frame (children included) has
      // been painted and flushed.
      QMetaObject::invokeMethod(
          this, [] { Report(); }, Qt::QueuedConnection);
    }
    // The paint must still reach the window, or the frame being timed would not be drawn.
    return false;
  }

 private:
  static void Report() {
    const long long Now = MonotonicNs();
    const char* Start = std::getenv("SMT_BENCH_T0_NS");
    rusage Usage{};
    ::getrusage(RUSAGE_SELF, &Usage);
    std::printf("first_frame_ns %lld\npeak_rss_kb %ld\n",
                Start != nullptr ? Now - std::atoll(Start) : -1LL, Usage.ru_maxrss);
    // _exit skips the flushing of stdio buffers, so the lines would be lost on a pipe without
    // this.
    std::fflush(stdout);
    ::_exit(0);
  }

  bool FSeen = false;
};

}  // namespace

void ExitAtFirstFrame(QWidget* Window) {
  Window->installEventFilter(new TFirstPaint(Window));
}
