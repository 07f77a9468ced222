// Components: ownership and names.
#include <algorithm>

#include "Controls.h"
#include "SysUtils.h"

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
    // Cleared before the owner is told, so the destructor's LeaveOwner does nothing after Destroy
    // has already called it.
    FOwner = nullptr;
    Owner->ComponentRemoved(this);
  }
}

void TComponent::DestroyComponents() {
  // Destroy takes the component off this list, which is what ends the loop. The newest goes first.
  while (!FComponents.empty()) {
    FComponents.back()->Destroy();
  }
}

void TComponent::SetName(const std::string& Name) {
  if (Name == FName) {
    return;
  }
  // Checked before FName changes, so a refused name leaves the old one. Any number of siblings may
  // be unnamed.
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
