// The panel: a raised frame holding child controls, its caption centred.
#include "ComponentKind.h"
#include "Drivers.h"
#include "ExtCtrls.h"

using Smt::TCaptionDriver;

SMT_REGISTER_KIND(TPanel, {PropertyOf<&TPanel::SetCaption>("Caption")});

TPanel::TPanel(TComponent* Owner) : TWinControl(Owner) {
  AttachDriver(Smt::Backend().CreatePanel(*this));
}

std::string TPanel::Caption() const {
  return DriverAs<TCaptionDriver>()->Caption();
}

void TPanel::SetCaption(const std::string& Caption) {
  DriverAs<TCaptionDriver>()->SetCaption(Caption);
}
