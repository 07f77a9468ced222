// The label, the button, the edit and the panel on Qt widgets.
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <limits>

#include "ControlsQt.h"
#include "ExtCtrls.h"
#include "PasteGuard.h"
#include "QtBackend.h"
#include "QtDispatch.h"
#include "StdCtrls.h"

namespace Smt {

namespace {

// Puts a Qt widget behind each driver the controls call. A driver creates its widget in its
// constructor, passes it to TQtControl and gets it back through a private typed accessor over
// Widget(). Text crosses through ToQt and FromQt, while a click travels the other way, from Qt's
// signal through DispatchWidgetEvent to the owner's OnClick. Outside the constructors a null
// widget is expected: reads then give an empty result and writes do nothing. The NewQt functions
// at the end are the only way to these classes from outside.
Qt::Alignment QtAlignment(TLabelDriver::TAlign Align) {
  switch (Align) {
    case TLabelDriver::TAlign::Center:
      return Qt::AlignHCenter | Qt::AlignTop;
    case TLabelDriver::TAlign::Right:
      return Qt::AlignRight | Qt::AlignTop;
    case TLabelDriver::TAlign::Left:
      break;
  }
  return Qt::AlignLeft | Qt::AlignTop;
}

class TQtLabel final : public TQtControl<TLabelDriver> {
 public:
  TQtLabel() : TQtControl(new QLabel) {
    // Without this the label would guess the format, and a caption with tags in it would be drawn
    // as rich text.
    Label()->setTextFormat(Qt::PlainText);
    Label()->setAlignment(QtAlignment(TAlign::Left));
  }

  void SetCaption(const std::string& Caption) override {
    if (QLabel* L = Label()) {
      L->setText(ToQt(Caption));
    }
  }
  void SetAlign(TAlign Align) override {
    if (QLabel* L = Label()) {
      L->setAlignment(QtAlignment(Align));
    }
  }
  void SetWordWrap(bool WordWrap) override {
    if (QLabel* L = Label()) {
      L->setWordWrap(WordWrap);
    }
  }
  // A WrapWidth of zero or more asks for the height at that width and comes back unchanged as the
  // width; a negative one asks for the text's natural size.
  std::optional<TTextSize> TextSize(int WrapWidth) const override {
    QLabel* L = Label();
    if (L == nullptr) {
      return std::nullopt;
    }
    if (WrapWidth >= 0) {
      return TTextSize{WrapWidth, L->heightForWidth(WrapWidth)};
    }
    const QSize Hint = L->sizeHint();
    return TTextSize{Hint.width(), Hint.height()};
  }

 private:
  QLabel* Label() const { return static_cast<QLabel*>(Widget()); }
};

// Plain push buttons are pressed by Space and, as on the desktop the system
// comes from, also by Enter while they have the focus.
class TPushButton : public QPushButton {
 protected:
  void keyPressEvent(QKeyEvent* Event) override {
    // The keypad's Enter comes with the keypad modifier.
    if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) &&
        (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      // Returning here keeps the event accepted; with auto-default off the base class would ignore
      // Enter and let it pass to the parent.
      click();
      return;
    }
    QPushButton::keyPressEvent(Event);
  }
};

class TQtButton final : public TQtControl<TCaptionDriver> {
 public:
  explicit TQtButton(TButton& Owner) : TQtControl(new TPushButton) {
    QPushButton* B = Button();
    B->setAutoDefault(false);
    B->setFocusPolicy(Qt::StrongFocus);
    // B as context ends the connection together with the widget. Owner is captured by reference,
    // so it must outlive every click that can still reach OnClick.
    QObject::connect(B, &QPushButton::clicked, B,
                     [&Owner, B] { DispatchWidgetEvent(B, Owner.OnClick, &Owner); });
  }

  std::string Caption() const override {
    QPushButton* B = Button();
    return B != nullptr ? FromQt(B->text()) : std::string();
  }
  void SetCaption(const std::string& Caption) override {
    if (QPushButton* B = Button()) {
      B->setText(ToQt(Caption));
    }
  }

 private:
  QPushButton* Button() const { return static_cast<QPushButton*>(Widget()); }
};

class TQtEdit final : public TQtControl<TEditDriver> {
 public:
  TQtEdit() : TQtControl(new QLineEdit) {
    // An edit holds text of any length, not the toolkit's default maximum.
    Edit()->setMaxLength(std::numeric_limits<int>::max());
    GuardPaste(Edit());
  }

  std::string Text() const override {
    QLineEdit* E = Edit();
    return E != nullptr ? FromQt(E->text()) : std::string();
  }
  void SetText(const std::string& Text) override {
    QLineEdit* E = Edit();
    const QString New = ToQt(Text);
    // QLineEdit::setText drops the selection and the undo history even when the text is equal, so
    // writing "4242" over "4242" must not reach it.
    if (E != nullptr && E->text() != New) {
      E->setText(New);
    }
  }

 private:
  QLineEdit* Edit() const { return static_cast<QLineEdit*>(Widget()); }
};

class TPanelFrame : public QFrame {
 public:
  QString Caption;

 protected:
  // The frame is drawn first and the caption over it, centred in contentsRect, which leaves out
  // the frame's width.
  void paintEvent(QPaintEvent* Event) override {
    QFrame::paintEvent(Event);
    if (!Caption.isEmpty()) {
      QPainter Painter(this);
      Painter.drawText(contentsRect(), Qt::AlignCenter, Caption);
    }
  }
};

class TQtPanel final : public TQtControl<TCaptionDriver> {
 public:
  TQtPanel() : TQtControl(new TPanelFrame) {
    Frame()->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Frame()->setLineWidth(1);
    Frame()->setFocusPolicy(Qt::NoFocus);
  }

  std::string Caption() const override {
    TPanelFrame* F = Frame();
    return F != nullptr ? FromQt(F->Caption) : std::string();
  }
  void SetCaption(const std::string& Caption) override {
    if (TPanelFrame* F = Frame()) {
      F->Caption = ToQt(Caption);
      // Qt does not know the Caption member, so a change shows only if a repaint is requested.
      F->update();
    }
  }

 private:
  TPanelFrame* Frame() const { return static_cast<TPanelFrame*>(Widget()); }
};

}  // namespace

std::unique_ptr<TLabelDriver> NewQtLabel(TLabel& /*Label*/) {
  return std::make_unique<TQtLabel>();
}

std::unique_ptr<TCaptionDriver> NewQtButton(TButton& Button) {
  return std::make_unique<TQtButton>(Button);
}

std::unique_ptr<TEditDriver> NewQtEdit(TEdit& /*Edit*/) {
  return std::make_unique<TQtEdit>();
}

std::unique_ptr<TCaptionDriver> NewQtPanel(TPanel& /*Panel*/) {
  return std::make_unique<TQtPanel>();
}

}  // namespace Smt
