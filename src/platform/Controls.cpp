#include "Controls.h"

#include <QLineEdit>
#include <algorithm>

#include "ControlsQt.h"
#include "Dispatch.h"
#include "SysUtils.h"

using Smt::DeleteQtObject;
using Smt::FromQt;
using Smt::ToQt;
using Smt::TWidgetPeer;
using Smt::WidgetOf;

TComponent::TComponent(TComponent* Owner) : FOwner(Owner) {
  if (FOwner != nullptr) {
    FOwner->FComponents.push_back(this);
  }
}

TComponent::~TComponent() {
  DestroyComponents();
  LeaveOwner();
}

void TComponent::Destroy() {
  LeaveOwner();
  TObject::Destroy();
}

void TComponent::LeaveOwner() {
  if (FOwner != nullptr) {
    TComponent* Owner = FOwner;
    auto& Siblings = Owner->FComponents;
    Siblings.erase(std::remove(Siblings.begin(), Siblings.end(), this), Siblings.end());
    FOwner = nullptr;
    Owner->ComponentRemoved(this);
  }
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    FComponents.back()->Destroy();
  }
}

void TComponent::SetName(const std::string& Name) {
  if (Name == FName) {
    return;
  }
  if (FOwner != nullptr && !Name.empty() && FOwner->FindComponent(Name) != nullptr) {
    throw Exception("A component named " + Name + " already exists");
  }
  FName = Name;
}

TComponent* TComponent::FindComponent(const std::string& Name) const {
  for (TComponent* Component : FComponents) {
    if (Component->FName == Name) {
      return Component;
    }
  }
  return nullptr;
}

Smt::TWidgetPeer& Smt::PeerOf(const TControl& Control) {
  return *Control.FPeer;
}

TControl::TControl(TComponent* Owner) : TComponent(Owner), FPeer(std::make_unique<TWidgetPeer>()) {}

TControl::~TControl() {
  SetParent(nullptr);
  DestroyWidget();
}

void TControl::DestroyWidget() {
  QWidget* Widget = FPeer->Widget.data();
  FPeer->Widget.clear();
  DeleteQtObject(Widget);
}

void TControl::WidgetAttached() {
  QWidget* Widget = FPeer->Widget.data();
  Widget->setAttribute(Qt::WA_DeleteOnClose, false);
  ApplyBounds();
}

void TControl::ApplyBounds() {
  if (QWidget* Widget = FPeer->Widget.data()) {
    Widget->setGeometry(FLeft, FTop, FWidth, FHeight);
  }
}

void TControl::SetBounds(int Left, int Top, int Width, int Height) {
  FLeft = Left;
  FTop = Top;
  FWidth = std::max(Width, 0);
  FHeight = std::max(Height, 0);
  ApplyBounds();
}

void TControl::SetVisible(bool Visible) {
  FVisible = Visible;
  ApplyVisible();
}

void TControl::ApplyVisible() {
  if (QWidget* Widget = FPeer->Widget.data(); Widget != nullptr && FParent != nullptr) {
    Widget->setVisible(FVisible);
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
    if (QWidget* Widget = FPeer->Widget.data()) {
      Widget->hide();
      Widget->setParent(nullptr);
    }
    Old->UpdateFocusChain();
  }
  if (Parent != nullptr) {
    FParent = Parent;
    Parent->InsertControl(this);
    QWidget* Widget = FPeer->Widget.data();
    QWidget* ParentWidget = WidgetOf(*Parent);
    if (Widget != nullptr && ParentWidget != nullptr) {
      Widget->setParent(ParentWidget);
      // An edit made at run time has no caption to be announced by.
      if (Widget->accessibleName().isEmpty() && qobject_cast<QLineEdit*>(Widget) != nullptr) {
        Widget->setAccessibleName(ParentWidget->accessibleName());
      }
      ApplyBounds();
      // Qt shows a child added to a visible parent only when told to.
      ApplyVisible();
    }
    Parent->UpdateFocusChain();
  }
}

std::string TControl::AccessibleName() const {
  QWidget* Widget = FPeer->Widget.data();
  return Widget != nullptr ? FromQt(Widget->accessibleName()) : std::string();
}

void TControl::SetAccessibleName(const std::string& Name) {
  if (QWidget* Widget = FPeer->Widget.data()) {
    Widget->setAccessibleName(ToQt(Name));
    // An editable list takes the focus in its text field, which is what a
    // screen reader then announces.
    for (auto* Field : Widget->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
      Field->setAccessibleName(ToQt(Name));
    }
  }
}

int TControl::TabOrder() const {
  return FParent != nullptr ? FParent->TabIndexOf(this) : -1;
}

void TControl::SetTabOrder(int TabOrder) {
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
  const int Place = TabOrder < 0 || TabOrder > Last ? Last : TabOrder;
  FTabList.insert(FTabList.begin() + Place, Control);
}

void TWinControl::UpdateFocusChain() {
  TWinControl* Root = this;
  while (Root->FParent != nullptr) {
    Root = Root->FParent;
  }
  if (Root->FDestroying) {
    return;
  }
  std::vector<TControl*> Stops;
  Root->CollectTabStops(Stops);
  QWidget* Previous = nullptr;
  for (TControl* Control : Stops) {
    QWidget* Widget = WidgetOf(*Control);
    if (Widget == nullptr || !(Widget->focusPolicy() & Qt::TabFocus)) {
      continue;
    }
    if (Previous != nullptr) {
      QWidget::setTabOrder(Previous, Widget);
    }
    Previous = Widget;
  }
}

void TWinControl::CollectTabStops(std::vector<TControl*>& Stops) const {
  for (TControl* Control : FTabList) {
    Stops.push_back(Control);
    if (auto* Holder = dynamic_cast<TWinControl*>(Control)) {
      Holder->CollectTabStops(Stops);
    }
  }
}
