// The form as a top-level Qt window.
#include <QBuffer>
#include <QCloseEvent>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QWidget>
#include <algorithm>

#include "ControlsQt.h"
#include "Forms.h"
#include "QtBackend.h"

namespace Smt {

namespace {

class TFormWindow : public QWidget {
 public:
  explicit TFormWindow(TForm& Form) : FForm(Form) {}

  // Sets the outer frame's place and size; the frame's own size is known
  // only once the window manager has framed the window.
  void PlaceFrame(int Left, int Top, int Width, int Height) {
    FLeft = Left;
    FTop = Top;
    FWidth = Width;
    FHeight = Height;
    // Qt sizes the client area. Before the window manager has framed the
    // window its frame counts as nothing.
    const QSize Frame = frameGeometry().size() - size();
    move(FLeft, FTop);
    resize(std::max(FWidth - Frame.width(), 0), std::max(FHeight - Frame.height(), 0));
  }

 protected:
  void closeEvent(QCloseEvent* Event) override {
    Event->accept();
    FormClosed(FForm);
  }

  bool event(QEvent* Event) override {
    const bool Handled = QWidget::event(Event);
    const QEvent::Type Type = Event->type();
    if (!FFrameKnown && (Type == QEvent::Move || Type == QEvent::Resize || Type == QEvent::Show) &&
        isVisible() && frameGeometry().size() != size()) {
      FFrameKnown = true;
      PlaceFrame(FLeft, FTop, FWidth, FHeight);
    }
    return Handled;
  }

 private:
  TForm& FForm;
  bool FFrameKnown = false;
  int FLeft = 0;
  int FTop = 0;
  int FWidth = 0;
  int FHeight = 0;
};

class TQtForm final : public TQtControl<TFormDriver> {
 public:
  explicit TQtForm(TForm& Form) : TQtControl(new TFormWindow(Form)) {
    QWidget* Window = Widget();
    Window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // clBtnFace: the face colour of buttons and dialog boxes.
    QPalette Palette = Window->palette();
    Palette.setColor(QPalette::Window, Palette.color(QPalette::Button));
    Window->setPalette(Palette);
    Window->setAutoFillBackground(true);
  }

  void SetBounds(int Left, int Top, int Width, int Height) override {
    if (auto* Window = static_cast<TFormWindow*>(Widget())) {
      Window->PlaceFrame(Left, Top, Width, Height);
    }
  }

  std::string Caption() const override {
    QWidget* Window = Widget();
    return Window != nullptr ? FromQt(Window->windowTitle()) : std::string();
  }
  void SetCaption(const std::string& Caption) override {
    if (QWidget* Window = Widget()) {
      Window->setWindowTitle(ToQt(Caption));
    }
  }

  bool SetIcon(const std::uint8_t* Data, std::size_t Size) override {
    QByteArray Bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::ReadOnly);
    // An icon file holds one image per size; each is drawn for its own size
    // rather than scaled from another.
    QImageReader Reader(&Buffer);
    QIcon Icon;
    do {
      const QImage Image = Reader.read();
      if (!Image.isNull()) {
        Icon.addPixmap(QPixmap::fromImage(Image));
      }
    } while (Reader.jumpToNextImage());
    if (Icon.isNull()) {
      return false;
    }
    if (QWidget* Window = Widget()) {
      Window->setWindowIcon(Icon);
    }
    return true;
  }

  void Close() override {
    if (QWidget* Window = Widget()) {
      Window->close();
    }
  }
};

}  // namespace

std::unique_ptr<TFormDriver> NewQtForm(TForm& Form) {
  return std::make_unique<TQtForm>(Form);
}

}  // namespace Smt
