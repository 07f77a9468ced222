// The check box and its kind.
#include "CheckBox.h"

#include <QCheckBox>

#include "ComponentKind.h"
#include "ControlsQt.h"

SMT_REGISTER_KIND(TCheckBox,
                  {PropertyOf<&TCheckBox::SetCaption>("Caption"),
                   PropertyOf<&TCheckBox::SetChecked, ToBool>("Checked")},
                  {EventOf<&TCheckBox::OnClick>("OnClick")});

TCheckBox::TCheckBox(TComponent* Owner) : TWinControl(Owner) {
  auto* Box = new QCheckBox;
  // Qt emits clicked for the user's action but not for setChecked, so SetChecked does not raise
  // OnClick. With Box as context, the connection ends when the widget is destroyed.
  QObject::connect(Box, &QCheckBox::clicked, Box,
                   [this, Box] { DispatchWidgetEvent(Box, OnClick, this); });
  FPeer->Widget = Box;
  WidgetAttached();
}

std::string TCheckBox::Caption() const {
  // Without a check box widget the getters return an empty string or false, and the setters drop
  // the value instead of keeping it for later.
  auto* Box = WidgetAs<QCheckBox>(*this);
  return Box != nullptr ? FromQt(Box->text()) : std::string();
}

void TCheckBox::SetCaption(const std::string& Caption) {
  if (auto* Box = WidgetAs<QCheckBox>(*this)) {
    Box->setText(ToQt(Caption));
  }
}

bool TCheckBox::Checked() const {
  auto* Box = WidgetAs<QCheckBox>(*this);
  return Box != nullptr && Box->isChecked();
}

void TCheckBox::SetChecked(bool Checked) {
  if (auto* Box = WidgetAs<QCheckBox>(*this)) {
    Box->setChecked(Checked);
  }
}
