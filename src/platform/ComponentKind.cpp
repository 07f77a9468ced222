// The registry of component kinds and the property parts that the kinds
// share.
#include "ComponentKind.h"

#include <charconv>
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

template <class TNumber>
TNumber ToNumber(const std::string& Text, const char* What) {
  TNumber Value = 0;
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  if (Error != std::errc() || End != Text.data() + Text.size()) {
    throw Exception("'" + Text + "' is not a valid " + What + " value");
  }
  return Value;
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
      {"Left", false,
       [](TComponent& C, const auto& V) {
         auto& Control = As<TControl>(C);
         Control.SetBounds(ToInt(V[0]), Control.Top(), Control.Width(), Control.Height());
       }},
      {"Top", false,
       [](TComponent& C, const auto& V) {
         auto& Control = As<TControl>(C);
         Control.SetBounds(Control.Left(), ToInt(V[0]), Control.Width(), Control.Height());
       }},
      {"Width", false,
       [](TComponent& C, const auto& V) {
         auto& Control = As<TControl>(C);
         Control.SetBounds(Control.Left(), Control.Top(), ToInt(V[0]), Control.Height());
       }},
      {"Height", false,
       [](TComponent& C, const auto& V) {
         auto& Control = As<TControl>(C);
         Control.SetBounds(Control.Left(), Control.Top(), Control.Width(), ToInt(V[0]));
       }},
  };
}

int ToInt(const std::string& Text) {
  return ToNumber<int>(Text, "integer");
}

uint32_t ToUInt(const std::string& Text) {
  return ToNumber<uint32_t>(Text, "unsigned");
}

bool ToBool(const std::string& Text) {
  if (Text == "True") {
    return true;
  }
  if (Text == "False") {
    return false;
  }
  throw Exception("'" + Text + "' is not a valid boolean value");
}

void ApplyLines(TStrings& List, const std::vector<std::string>& Values) {
  List.Clear();
  for (const std::string& Line : Values) {
    List.Add(Line);
  }
}

}  // namespace Smt
