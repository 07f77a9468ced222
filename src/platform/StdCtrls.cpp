// The label, the button and the edit.
#include "StdCtrls.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <limits>

#include "ComponentKind.h"
#include "ControlsQt.h"
#include "Dispatch.h"
#include "PasteGuard.h"
#include "SysUtils.h"

using Smt::DispatchWidgetEvent;
using Smt::FromQt;
using Smt::GuardPaste;
using Smt::ToQt;
using Smt::WidgetAs;

namespace {

// Plain push buttons are pressed by Space and, as on the desktop the system
// comes from, also by Enter while they have the focus.
class TQtButton : public QPushButton {
 protected:
  void keyPressEvent(QKeyEvent* Event) override {
    // The keypad's Enter comes with the keypad modifier.
    if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) &&
        (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      click();
      return;
    }
    QPushButton::keyPressEvent(Event);
  }
};

Qt::Alignment QtAlignment(TAlignment Alignment) {
  switch (Alignment) {
    case taCenter:
      return Qt::AlignHCenter | Qt::AlignTop;
    case taRightJustify:
      return Qt::AlignRight | Qt::AlignTop;
    case taLeftJustify:
      break;
  }
  return Qt::AlignLeft | Qt::AlignTop;
}

}  // namespace

const std::pair<const char*, TAlignment> kAlignmentNames[] = {
    {"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}};

SMT_REGISTER_KIND(TLabel,
                  {PropertyOf<&TLabel::SetAlignment, ToEnumOf<kAlignmentNames>>("Alignment"),
                   PropertyOf<&TLabel::SetAutoSize, ToBool>("AutoSize"),
                   PropertyOf<&TLabel::SetWordWrap, ToBool>("WordWrap"),
                   PropertyOf<&TLabel::SetCaption>("Caption")});

SMT_REGISTER_KIND(TButton, {PropertyOf<&TButton::SetCaption>("Caption")},
                  {EventOf<&TButton::OnClick>("OnClick")});

SMT_REGISTER_KIND(TEdit, {PropertyOf<&TEdit::SetText>("Text")});

TLabel::TLabel(TComponent* Owner) : TControl(Owner) {
  auto* Label = new QLabel;
  Label->setTextFormat(Qt::PlainText);
  Label->setAlignment(QtAlignment(FAlignment));
  FPeer->Widget = Label;
  WidgetAttached();
}

void TLabel::SetCaption(const std::string& Caption) {
  FCaption = Caption;
  if (auto* Label = WidgetAs<QLabel>(*this)) {
    Label->setText(ToQt(Caption));
  }
  FitText();
}

void TLabel::SetAlignment(TAlignment Alignment) {
  FAlignment = Alignment;
  if (auto* Label = WidgetAs<QLabel>(*this)) {
    Label->setAlignment(QtAlignment(Alignment));
  }
}

void TLabel::SetAutoSize(bool AutoSize) {
  FAutoSize = AutoSize;
  FitText();
}

void TLabel::SetWordWrap(bool WordWrap) {
  FWordWrap = WordWrap;
  if (auto* Label = WidgetAs<QLabel>(*this)) {
    Label->setWordWrap(WordWrap);
  }
  FitText();
}

void TLabel::FitText() {
  auto* Label = WidgetAs<QLabel>(*this);
  if (!FAutoSize || Label == nullptr) {
    return;
  }
  // A wrapping label keeps its width and takes the height of its lines.
  const QSize Size = FWordWrap ? QSize(FWidth, Label->heightForWidth(FWidth)) : Label->sizeHint();
  SetBounds(FLeft, FTop, Size.width(), Size.height());
}

TButton::TButton(TComponent* Owner) : TWinControl(Owner) {
  auto* Button = new TQtButton;
  Button->setAutoDefault(false);
  Button->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(Button, &QPushButton::clicked, Button,
                   [this, Button] { DispatchWidgetEvent(Button, OnClick, this); });
  FPeer->Widget = Button;
  WidgetAttached();
}

std::string TButton::Caption() const {
  auto* Button = WidgetAs<QPushButton>(*this);
  return Button != nullptr ? FromQt(Button->text()) : std::string();
}

void TButton::SetCaption(const std::string& Caption) {
  if (auto* Button = WidgetAs<QPushButton>(*this)) {
    Button->setText(ToQt(Caption));
  }
}

TEdit::TEdit(TComponent* Owner) : TWinControl(Owner) {
  auto* Edit = new QLineEdit;
  // An edit holds text of any length, not the toolkit's default maximum.
  Edit->setMaxLength(std::numeric_limits<int>::max());
  GuardPaste(Edit);
  FPeer->Widget = Edit;
  WidgetAttached();
}

std::string TEdit::Text() const {
  auto* Edit = WidgetAs<QLineEdit>(*this);
  return Edit != nullptr ? FromQt(Edit->text()) : std::string();
}

void TEdit::SetText(const std::string& Text) {
  auto* Edit = WidgetAs<QLineEdit>(*this);
  const QString New = ToQt(Text);
  if (Edit != nullptr && Edit->text() != New) {
    Edit->setText(New);
  }
}
