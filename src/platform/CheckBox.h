// The check box: a caption beside a box the user ticks.
#pragma once

#include <string>

#include "Classes.h"
#include "Controls.h"

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* Owner);
  static TComponentClass ClassRef();

  std::string Caption() const;
  void SetCaption(const std::string& Caption);
  bool Checked() const;
  void SetChecked(bool Checked);

  // Raised when the user ticks or clears the box.
  TNotifyEvent OnClick;
};
