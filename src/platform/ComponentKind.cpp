// The registry of component kinds and the property parts that the kinds
// share.
#include "ComponentKind.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

namespace Smt {

namespace {

// Built on first use, so the order in which the kinds' files start does not
// matter. A deque keeps each kind where it is as others are added.
std::deque<TComponentKind>& Registry() {
  static std::deque<TComponentKind> Kinds;
  return Kinds;
}

std::vector<TPropertyInfo> ControlProperties() {
  std::vector<TPropertyInfo> All = BoundsProperties();
  All.insert(All.end(), {PropertyOf<&TControl::SetVisible, ToBool>("Visible"),
                         PropertyOf<&TControl::SetTabOrder, ToInt>("TabOrder"),
                         PropertyOf<&TControl::SetAccessibleName>("AccessibleName")});
  return All;
}

}  // namespace

TComponentClass FindKind(const std::string& Name) {
  for (const TComponentKind& Kind : Registry()) {
    if (Name == Kind.Name) {
      return &Kind;
    }
  }
  return nullptr;
}

TComponentClass AddKind(TComponentKind Kind) {
  if (FindKind(Kind.Name) != nullptr) {
    std::fprintf(stderr, "component kind %s is registered twice\n", Kind.Name);
    std::abort();
  }
  if (Kind.IsControl) {
    std::vector<TPropertyInfo> All = ControlProperties();
    All.insert(All.end(), Kind.Properties.begin(), Kind.Properties.end());
    Kind.Properties = std::move(All);
  }
  return &Registry().emplace_back(std::move(Kind));
}

// Bounds come first so that sizes fitted to text are not overwritten. A
// form's bounds are those of its outer frame.
std::vector<TPropertyInfo> BoundsProperties() {
  return {
      {"Left",
       [](TComponent& C, const TDesignValue& V) {
         auto& Control = As<TControl>(C);
         Control.SetBounds(ToInt(V), Control.Top(), Control.Width(), Control.Height());
       }},
      {"Top",
       [](TComponent& C, const TDesignValue& V) {
         auto& Control = As<TControl>(C);
         Control.SetBounds(Control.Left(), ToInt(V), Control.Width(), Control.Height());
       }},
      {"Width",
       [](TComponent& C, const TDesignValue& V) {
         auto& Control = As<TControl>(C);
         Control.SetBounds(Control.Left(), Control.Top(), ToInt(V), Control.Height());
       }},
      {"Height",
       [](TComponent& C, const TDesignValue& V) {
         auto& Control = As<TControl>(C);
         Control.SetBounds(Control.Left(), Control.Top(), Control.Width(), ToInt(V));
       }},
  };
}

void ApplyLines(TStrings& List, const std::vector<std::string>& Lines) {
  List.Clear();
  for (const std::string& Line : Lines) {
    List.Add(Line);
  }
}

}  // namespace Smt
