// The label, the button and the edit.
#include "StdCtrls.h"

#include "ComponentKind.h"
#include "Drivers.h"

using Smt::Backend;
using Smt::TCaptionDriver;
using Smt::TEditDriver;
using Smt::TLabelDriver;

namespace {

// Maps the published alignment names to the driver's own enum. Left is also the result for a value
// outside the three cases.
TLabelDriver::TAlign AlignOf(TAlignment Alignment) {
  switch (Alignment) {
    case taCenter:
      return TLabelDriver::TAlign::Center;
    case taRightJustify:
      return TLabelDriver::TAlign::Right;
    case taLeftJustify:
      break;
  }
  return TLabelDriver::TAlign::Left;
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
  AttachDriver(Backend().CreateLabel(*this));
}

// The driver must hold the new text before FitText runs, because the measurement is taken from the
// driver.
void TLabel::SetCaption(const std::string& Caption) {
  FCaption = Caption;
  DriverAs<TLabelDriver>()->SetCaption(Caption);
  FitText();
}

// Alignment is passed on without a FitText, unlike the caption and word wrap, whose changes refit
// the bounds.
void TLabel::SetAlignment(TAlignment Alignment) {
  FAlignment = Alignment;
  DriverAs<TLabelDriver>()->SetAlign(AlignOf(Alignment));
}

// Switching this off leaves the label at its last fitted size; switching it on refits at once.
void TLabel::SetAutoSize(bool AutoSize) {
  FAutoSize = AutoSize;
  FitText();
}

void TLabel::SetWordWrap(bool WordWrap) {
  FWordWrap = WordWrap;
  DriverAs<TLabelDriver>()->SetWordWrap(WordWrap);
  FitText();
}

// Asks the driver for the text's size, passing -1 as the width when lines need not wrap. With
// FWidth 80 and a measured 75 by 30, a wrapping label becomes 80 by 30 and a plain one 75 by 30.
// If the driver returns no size, the bounds stay as they were.
void TLabel::FitText() {
  if (!FAutoSize) {
    return;
  }
  // A wrapping label keeps its width and takes the height of its lines.
  if (const auto Size = DriverAs<TLabelDriver>()->TextSize(FWordWrap ? FWidth : -1)) {
    SetBounds(FLeft, FTop, FWordWrap ? FWidth : Size->Width, Size->Height);
  }
}

TButton::TButton(TComponent* Owner) : TWinControl(Owner) {
  AttachDriver(Backend().CreateButton(*this));
}

std::string TButton::Caption() const {
  return DriverAs<TCaptionDriver>()->Caption();
}

void TButton::SetCaption(const std::string& Caption) {
  DriverAs<TCaptionDriver>()->SetCaption(Caption);
}

TEdit::TEdit(TComponent* Owner) : TWinControl(Owner) {
  AttachDriver(Backend().CreateEdit(*this));
}

// Read from the driver on each call, as no copy is kept here.
std::string TEdit::Text() const {
  return DriverAs<TEditDriver>()->Text();
}

void TEdit::SetText(const std::string& Text) {
  DriverAs<TEditDriver>()->SetText(Text);
}
