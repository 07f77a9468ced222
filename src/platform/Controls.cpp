// Controls: bounds, visibility, parents and the tab order, kept here; the
// desktop's part goes to each control's driver.
#include <algorithm>

#include "Controls.h"
#include "Drivers.h"

using Smt::TControlDriver;

TControlDriver* Smt::DriverOf(const TControl& Control) {
  return Control.FDriver.get();
}

TControl::TControl(TComponent* Owner) : TComponent(Owner) {}

TControl::~TControl() {
  // Leaves the parent while the driver still exists, so the driver can be detached too and the
  // parent's lists keep no pointer to this control.
  SetParent(nullptr);
  DestroyDriver();
}

void TControl::DestroyDriver() {
  // Whatever the driver's teardown reaches finds the control without one.
  std::unique_ptr<TControlDriver> Driver = std::move(FDriver);
}

void TControl::AttachDriver(std::unique_ptr<TControlDriver> Driver) {
  FDriver = std::move(Driver);
  // Bounds set before there was a driver are kept in the fields and reach it here.
  ApplyBounds();
}

void TControl::ApplyBounds() {
  if (FDriver != nullptr) {
    FDriver->SetBounds(FLeft, FTop, FWidth, FHeight);
  }
}

void TControl::SetBounds(int Left, int Top, int Width, int Height) {
  FLeft = Left;
  FTop = Top;
  // A negative size is stored as 0, so Width -5 reads back as 0.
  FWidth = std::max(Width, 0);
  FHeight = std::max(Height, 0);
  ApplyBounds();
}

void TControl::SetVisible(bool Visible) {
  FVisible = Visible;
  ApplyVisible();
}

void TControl::ApplyVisible() {
  // Without a parent the wish is only remembered in FVisible; SetParent applies it later.
  if (FDriver != nullptr && FParent != nullptr) {
    FDriver->SetVisible(FVisible);
  }
}

void TControl::SetParent(TWinControl* Parent) {
  if (Parent == FParent) {
    return;
  }
  if (FParent != nullptr) {
    TWinControl* Old = FParent;
    Old->RemoveControl(this);
    FParent = nullptr;
    if (FDriver != nullptr) {
      FDriver->SetParent(nullptr);
    }
    // Runs after the control has left the old parent's lists, so the rebuilt chain no longer
    // includes it.
    Old->UpdateFocusChain();
  }
  if (Parent != nullptr) {
    FParent = Parent;
    Parent->InsertControl(this);
    // If either driver is absent or the driver refuses the parent, the control still stays in the
    // parent's lists.
    if (FDriver != nullptr && Parent->FDriver != nullptr &&
        FDriver->SetParent(Parent->FDriver.get())) {
      // An edit made at run time has no caption to be announced by.
      if (NamedByParent() && FDriver->AccessibleName().empty()) {
        FDriver->SetAccessibleName(Parent->FDriver->AccessibleName());
      }
      ApplyBounds();
      // A child added to a visible parent shows only when told to.
      ApplyVisible();
    }
    Parent->UpdateFocusChain();
  }
}

std::string TControl::AccessibleName() const {
  return FDriver != nullptr ? FDriver->AccessibleName() : std::string();
}

void TControl::SetAccessibleName(const std::string& Name) {
  if (FDriver != nullptr) {
    FDriver->SetAccessibleName(Name);
  }
}

int TControl::TabOrder() const {
  return FParent != nullptr ? FParent->TabIndexOf(this) : -1;
}

void TControl::SetTabOrder(int TabOrder) {
  // A control without a parent has no list to be placed in, so the requested order is dropped, not
  // stored.
  if (FParent != nullptr && TabStop()) {
    FParent->MoveInTabOrder(this, TabOrder);
    FParent->UpdateFocusChain();
  }
}

TWinControl::TWinControl(TComponent* Owner) : TControl(Owner) {}

TWinControl::~TWinControl() {
  FDestroying = true;
  // Owned controls refer to us as their parent; they go while we still stand.
  DestroyComponents();
  for (TControl* Control : FControls) {
    // Controls owned elsewhere outlive this parent. Clearing their pointer makes their own
    // SetParent(nullptr) return at once instead of reaching a destroyed object.
    Control->FParent = nullptr;
  }
  FControls.clear();
  FTabList.clear();
}

void TWinControl::InsertControl(TControl* Control) {
  FControls.push_back(Control);
  if (Control->TabStop()) {
    FTabList.push_back(Control);
  }
}

void TWinControl::RemoveControl(TControl* Control) {
  FControls.erase(std::remove(FControls.begin(), FControls.end(), Control), FControls.end());
  FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), Control), FTabList.end());
}

int TWinControl::TabIndexOf(const TControl* Control) const {
  auto Found = std::find(FTabList.begin(), FTabList.end(), Control);
  return Found == FTabList.end() ? -1 : static_cast<int>(Found - FTabList.begin());
}

void TWinControl::MoveInTabOrder(TControl* Control, int TabOrder) {
  auto Found = std::find(FTabList.begin(), FTabList.end(), Control);
  if (Found == FTabList.end()) {
    return;
  }
  FTabList.erase(Found);
  const int Last = static_cast<int>(FTabList.size());
  // Counted after the control is taken out. Moving A to 2 in A, B, C, D leaves B, C, D with Last
  // 3, and gives B, C, A, D. A negative order, or one above Last, puts it at the end.
  const int Place = TabOrder < 0 || TabOrder > Last ? Last : TabOrder;
  FTabList.insert(FTabList.begin() + Place, Control);
}

void TWinControl::UpdateFocusChain() {
  // Tab focus runs across nested parents, so the chain is rebuilt from the topmost one even when a
  // single inner list changed.
  TWinControl* Root = this;
  while (Root->FParent != nullptr) {
    Root = Root->FParent;
  }
  // While the root is being destroyed, each child that leaves would otherwise rebuild a chain that
  // is about to go.
  if (Root->FDestroying) {
    return;
  }
  std::vector<TControl*> Stops;
  Root->CollectTabStops(Stops);
  TControlDriver* Previous = nullptr;
  for (TControl* Control : Stops) {
    TControlDriver* Driver = Control->FDriver.get();
    // Skipped without touching Previous, so the chain closes over the gap: with A, a panel that
    // takes no focus, then B, B follows A.
    if (Driver == nullptr || !Driver->TakesTabFocus()) {
      continue;
    }
    if (Previous != nullptr) {
      Driver->FollowInTabOrder(*Previous);
    }
    Previous = Driver;
  }
}

void TWinControl::CollectTabStops(std::vector<TControl*>& Stops) const {
  for (TControl* Control : FTabList) {
    // A holder comes just before its own children: P holding X and Y, followed by Q, gives P, X,
    // Y, Q.
    Stops.push_back(Control);
    if (auto* Holder = dynamic_cast<TWinControl*>(Control)) {
      Holder->CollectTabStops(Stops);
    }
  }
}
