// The clipboard may be owned by nobody, by a program that has exited, or hold
// no text; a paste then inserts nothing and must not reach the toolkit's
// text controls, some of which read the first format of data without one.
#include "PasteGuard.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>
#include <optional>

namespace Smt {

QString PastedText(const QMimeData* Source) {
  if (Source == nullptr || Source->formats().isEmpty() || !Source->hasText()) {
    return {};
  }
  return Source->text();
}

namespace {

class TPasteGuard : public QObject {
 public:
  explicit TPasteGuard(QWidget* Widget) : QObject(Widget) {}

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    const auto Mode = PasteMode(Event);
    if (!Mode || !PastedText(QGuiApplication::clipboard()->mimeData(*Mode)).isEmpty()) {
      return QObject::eventFilter(Watched, Event);
    }
    Event->accept();
    return true;
  }

 private:
  // Which clipboard the event pastes from, if it is a paste.
  static std::optional<QClipboard::Mode> PasteMode(QEvent* Event) {
    if (Event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(Event)->matches(QKeySequence::Paste)) {
      return QClipboard::Clipboard;
    }
    const bool Middle = (Event->type() == QEvent::MouseButtonPress ||
                         Event->type() == QEvent::MouseButtonRelease) &&
                        static_cast<QMouseEvent*>(Event)->button() == Qt::MiddleButton;
    if (Middle && QGuiApplication::clipboard()->supportsSelection()) {
      return QClipboard::Selection;
    }
    return std::nullopt;
  }
};

}  // namespace

void GuardPaste(QWidget* Widget) {
  Widget->installEventFilter(new TPasteGuard(Widget));
}

}  // namespace Smt
