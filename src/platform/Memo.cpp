// The memo: a line list kept exactly, shown with visible control characters.
#include "ComponentKind.h"
#include "Drivers.h"
#include "StdCtrls.h"

using Smt::TMemoDriver;

// Keeps the memo's settings and hands the work to its driver, which also holds the lines. The
// names here and the registration below let a design set the properties by name.
const std::pair<const char*, TScrollStyle> kScrollStyleNames[] = {{"ssNone", ssNone},
                                                                  {"ssHorizontal", ssHorizontal},
                                                                  {"ssVertical", ssVertical},
                                                                  {"ssBoth", ssBoth}};

SMT_REGISTER_KIND(TMemo,
                  {PropertyOf<&TMemo::SetScrollBars, ToEnumOf<kScrollStyleNames>>("ScrollBars"),
                   PropertyOf<&TMemo::SetWordWrap, ToBool>("WordWrap"),
                   ListPropertyOf<&TMemo::Lines>("Lines")});

TMemo::TMemo(TComponent* Owner) : TWinControl(Owner) {
  AttachDriver(Smt::Backend().CreateMemo(*this));
  // Points at the driver's own line list, so it is valid only after AttachDriver and while the
  // driver lives.
  FLines = &DriverAs<TMemoDriver>()->Lines();
  // Goes through the setter so that field and driver start out agreeing.
  SetScrollBars(ssNone);
}

TMemo::~TMemo() {
  DestroyDriver();
}

void TMemo::Clear() {
  FLines->Clear();
}

void TMemo::SetScrollBars(TScrollStyle ScrollBars) {
  FScrollBars = ScrollBars;
  // Vertical comes first, then horizontal: ssVertical passes true, false.
  DriverAs<TMemoDriver>()->SetScrollBars(ScrollBars == ssVertical || ScrollBars == ssBoth,
                                         ScrollBars == ssHorizontal || ScrollBars == ssBoth);
}

void TMemo::SetWordWrap(bool WordWrap) {
  FWordWrap = WordWrap;
  DriverAs<TMemoDriver>()->SetWordWrap(WordWrap);
}
