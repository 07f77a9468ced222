// The form: a top-level window holding the design's controls.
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

using Smt::FromQt;
using Smt::ToQt;
using Smt::WidgetOf;

class TQtForm : public QWidget {
 public:
  explicit TQtForm(TForm& Form) : FForm(Form) {}

  // Set once the window manager has told the frame's size.
  bool FrameKnown = false;

 protected:
  void closeEvent(QCloseEvent* Event) override {
    Event->accept();
    if (Application != nullptr && Application->MainForm() == &FForm) {
      Application->Terminate();
    }
  }

  bool event(QEvent* Event) override {
    const bool Handled = QWidget::event(Event);
    const QEvent::Type Type = Event->type();
    if (!FrameKnown && (Type == QEvent::Move || Type == QEvent::Resize || Type == QEvent::Show) &&
        isVisible() && frameGeometry().size() != size()) {
      FrameKnown = true;
      FForm.ApplyBounds();
    }
    return Handled;
  }

 private:
  TForm& FForm;
};

TForm::TForm(TComponent* Owner) : TWinControl(Owner) {
  auto* Window = new TQtForm(*this);
  Window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  // clBtnFace: the face colour of buttons and dialog boxes.
  QPalette Palette = Window->palette();
  Palette.setColor(QPalette::Window, Palette.color(QPalette::Button));
  Window->setPalette(Palette);
  Window->setAutoFillBackground(true);
  FPeer->Widget = Window;
  SetVisible(false);
  WidgetAttached();
}

TForm::~TForm() {
  // The controls go first, while the form they stand in is whole.
  DestroyComponents();
}

std::string TForm::Caption() const {
  QWidget* Window = WidgetOf(*this);
  return Window != nullptr ? FromQt(Window->windowTitle()) : std::string();
}

void TForm::SetCaption(const std::string& Caption) {
  if (QWidget* Window = WidgetOf(*this)) {
    Window->setWindowTitle(ToQt(Caption));
  }
}

void TForm::SetIcon(const std::uint8_t* Data, std::size_t Size) {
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
    throw Exception("The icon data cannot be read");
  }
  if (QWidget* Window = WidgetOf(*this)) {
    Window->setWindowIcon(Icon);
  }
}

void TForm::Show() {
  SetVisible(true);
}

void TForm::Close() {
  if (QWidget* Window = WidgetOf(*this)) {
    Window->close();
  }
}

void TForm::ApplyVisible() {
  if (QWidget* Window = WidgetOf(*this)) {
    Window->setVisible(Visible());
  }
}

void TForm::ApplyBounds() {
  QWidget* Window = WidgetOf(*this);
  if (Window == nullptr) {
    return;
  }
  // The design gives the outer frame; Qt sizes the client area. Before the
  // window manager has framed the window its frame counts as nothing.
  const QSize Frame = Window->frameGeometry().size() - Window->size();
  Window->move(FLeft, FTop);
  Window->resize(std::max(FWidth - Frame.width(), 0), std::max(FHeight - Frame.height(), 0));
}
