// Components, controls and the class references they are made by.
//
// Each control keeps its portable state and hands the desktop's part to a
// driver made by the backend; no desktop type appears here. Controls are
// touched on the main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "ComponentClass.h"

class TComponent;
class TControl;
class TWinControl;

// The desktop's part of a control; the application never sees it.
namespace Smt {
class TControlDriver;
TControlDriver* DriverOf(const TControl& Control);
}  // namespace Smt

// An object with an owner and a name. The owner destroys the components it
// owns when it is destroyed; a destroyed component leaves its owner at once.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* Owner);
  ~TComponent() override;
  void Destroy() override;

  TComponent* Owner() const { return FOwner; }
  const std::string& Name() const { return FName; }
  // Raises Exception when the owner already has a component of that name.
  void SetName(const std::string& Name);

  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int Index) const { return FComponents.at(Index); }
  TComponent* FindComponent(const std::string& Name) const;

 protected:
  // Destroys the owned components, the last made first. Classes whose owned
  // components refer back to them call this before their own state goes.
  void DestroyComponents();
  // Called on the owner when an owned component leaves it. One destroyed
  // through Destroy leaves before its destructor runs.
  virtual void ComponentRemoved(TComponent* /*Component*/) {}

 private:
  void LeaveOwner();

  TComponent* FOwner;
  std::string FName;
  std::vector<TComponent*> FComponents;
};

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* Owner);
  ~TControl() override;

  TWinControl* Parent() const { return FParent; }
  // Places the control inside Parent (its position is relative to Parent's
  // client area) or takes it out with nullptr.
  void SetParent(TWinControl* Parent);

  void SetBounds(int Left, int Top, int Width, int Height);
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

  bool Visible() const { return FVisible; }
  void SetVisible(bool Visible);

  // What a screen reader announces for the control. Unset, a control with a
  // caption is announced by it, and an edit, which shows none, by the name of
  // the parent it is placed in.
  std::string AccessibleName() const;
  void SetAccessibleName(const std::string& Name);

  // Position among the parent's focusable children; -1 for a control that
  // takes no focus (a label) or has no parent.
  int TabOrder() const;
  void SetTabOrder(int TabOrder);
  // Whether the control has a place in its parent's tab order.
  virtual bool TabStop() const { return true; }

 protected:
  // Called by the derived class with the driver the backend made for it; the
  // bounds recorded so far are applied to it.
  void AttachDriver(std::unique_ptr<Smt::TControlDriver> Driver);
  // Ends the driver now; derived classes whose driver calls back into their
  // own members call this first in their destructor.
  void DestroyDriver();
  template <class D>
  D* DriverAs() const {
    return static_cast<D*>(FDriver.get());
  }
  // Whether, unnamed, the control is announced by its parent's name: an edit
  // shows no caption of its own.
  virtual bool NamedByParent() const { return false; }
  void ApplyBounds();
  // Shows or hides the control as Visible says; one without a parent is
  // left alone, since it would become a window of its own.
  virtual void ApplyVisible();

  int FLeft = 0;
  int FTop = 0;
  int FWidth = 0;
  int FHeight = 0;

 private:
  friend Smt::TControlDriver* Smt::DriverOf(const TControl& Control);
  friend class TWinControl;

  std::unique_ptr<Smt::TControlDriver> FDriver;
  TWinControl* FParent = nullptr;
  bool FVisible = true;
};

// A control that can hold other controls and take keyboard focus.
class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* Owner);
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* Controls(int Index) const { return FControls.at(Index); }

 private:
  friend class TControl;

  void InsertControl(TControl* Control);
  void RemoveControl(TControl* Control);
  void MoveInTabOrder(TControl* Control, int TabOrder);
  int TabIndexOf(const TControl* Control) const;
  // Rebuilds the window's whole focus chain: each parent's children in tab
  // order, a parent's children at the parent's own place.
  void UpdateFocusChain();
  void CollectTabStops(std::vector<TControl*>& Stops) const;

  std::vector<TControl*> FControls;  // creation order
  std::vector<TControl*> FTabList;   // focusable children in tab order
  bool FDestroying = false;
};
