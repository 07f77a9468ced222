// The description of a component kind, and the registry the design loader
// finds kinds in. Each kind is registered once, in its own class's file:
//
//   SMT_REGISTER_KIND(TButton, {PropertyOf<&TButton::SetCaption>("Caption")},
//                     {EventOf<&TButton::OnClick>("OnClick")});
//
// which also defines TButton::ClassRef(). A control kind's table starts with
// the properties every control has (bounds, Visible, TabOrder,
// AccessibleName).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Classes.h"
#include "ComponentClassPrivate.h"
#include "Controls.h"
#include "DesignValue.h"
#include "SysUtils.h"

// The design loader's helpers: the platform's own, not names of the system.
namespace Smt {

// The registered kind of that name, or nullptr.
TComponentClass FindKind(const std::string& Name);

// Adds a kind, a control's with the common properties first. A name given
// twice ends the program at start-up.
TComponentClass AddKind(TComponentKind Kind);

template <class T>
TComponentClass RegisterKind(const char* Name, std::vector<TPropertyInfo> Properties,
                             std::vector<TEventInfo> Events = {}) {
  return AddKind({Name, [](TComponent* Owner) -> TComponent* { return new T(Owner); },
                  std::is_base_of_v<TControl, T>, std::move(Properties), std::move(Events)});
}

// Left, Top, Width and Height, which the form shares with every control.
std::vector<TPropertyInfo> BoundsProperties();

// A word of the design, such as taCenter, as the enumerator of that name.
template <class TEnum, std::size_t N>
TEnum ToEnum(const TDesignValue& Value, const std::pair<const char*, TEnum> (&Names)[N]) {
  const std::string& Word = AsText(Value);
  for (const auto& [Name, Enumerator] : Names) {
    if (Word == Name) {
      return Enumerator;
    }
  }
  throw Exception(Value.Written() + " is not a valid value");
}

template <auto& Names>
auto ToEnumOf(const TDesignValue& Value) {
  return ToEnum(Value, Names);
}

// One line of the list per value.
void ApplyLines(TStrings& List, const std::vector<std::string>& Lines);

template <class T>
T& As(TComponent& Target) {
  return static_cast<T&>(Target);
}

template <class>
struct TMemberClass;
template <class C, class M>
struct TMemberClass<M C::*> {
  using Type = C;
};
template <auto Member>
using TClassOf = typename TMemberClass<decltype(Member)>::Type;

// A one-value property set by Setter with the value as Convert reads it.
template <auto Setter, auto Convert = &AsText>
TPropertyInfo PropertyOf(const char* Name) {
  return {Name, [](TComponent& C, const TDesignValue& V) {
            (As<TClassOf<Setter>>(C).*Setter)(Convert(V));
          }};
}

// A list property: the value's lines replace those of the list Lines returns.
template <auto Lines>
TPropertyInfo ListPropertyOf(const char* Name) {
  return {Name, [](TComponent& C, const TDesignValue& V) {
            ApplyLines(*(As<TClassOf<Lines>>(C).*Lines)(), AsLines(V));
          }};
}

// An event held in the member Handler.
template <auto Handler>
TEventInfo EventOf(const char* Name) {
  return {Name,
          [](TComponent& C, TNotifyEvent H) { As<TClassOf<Handler>>(C).*Handler = std::move(H); }};
}

}  // namespace Smt

// Defines Class::ClassRef() and registers the kind under Class's own name
// when the program starts (and, whatever the start-up order, at the first
// ClassRef call). The arguments are the property table and the event table,
// written with the helpers above unqualified.
#define SMT_REGISTER_KIND(Class, ...)                                             \
  TComponentClass Class::ClassRef() {                                             \
    using namespace Smt;                                                          \
    static const TComponentClass Kind = RegisterKind<Class>(#Class, __VA_ARGS__); \
    return Kind;                                                                  \
  }                                                                               \
  [[maybe_unused]] static const TComponentClass Class##Registered = Class::ClassRef()
