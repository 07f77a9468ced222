// Loading a form's design: a registry of component kinds, each with its
// property and event tables; every name is resolved or the load fails.
#include <algorithm>
#include <charconv>
#include <map>
#include <vector>

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

namespace {

struct TPropertyInfo {
  const char* Name;
  bool IsList;
  void (*Apply)(TComponent& Target, const std::vector<std::string>& Values);
};

struct TEventInfo {
  const char* Name;
  void (*Bind)(TComponent& Target, TNotifyEvent Handler);
};

struct TKindInfo {
  const char* Name;
  TComponent* (*Create)(TComponent* Owner);
  bool IsControl;
  // Applied in this order, whatever the design's order: a label's AutoSize
  // before its caption, a list's items before its index.
  std::vector<TPropertyInfo> Properties;
  std::vector<TEventInfo> Events;
};

int ToInt(const std::string& Text) {
  int Value = 0;
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  if (Error != std::errc() || End != Text.data() + Text.size()) {
    throw Exception("'" + Text + "' is not a valid integer value");
  }
  return Value;
}

uint32_t ToUInt(const std::string& Text) {
  uint32_t Value = 0;
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  if (Error != std::errc() || End != Text.data() + Text.size()) {
    throw Exception("'" + Text + "' is not a valid unsigned value");
  }
  return Value;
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

template <class TEnum>
TEnum ToEnum(const std::string& Text, std::initializer_list<std::pair<const char*, TEnum>> Names) {
  for (const auto& [Name, Value] : Names) {
    if (Text == Name) {
      return Value;
    }
  }
  throw Exception("'" + Text + "' is not a valid value");
}

template <class T>
T& As(TComponent& Target) {
  return static_cast<T&>(Target);
}

TAlignment ToAlignment(const std::string& Text) {
  return ToEnum<TAlignment>(Text, {{"taLeftJustify", taLeftJustify},
                                   {"taRightJustify", taRightJustify},
                                   {"taCenter", taCenter}});
}

void ApplyLines(TStrings& List, const std::vector<std::string>& Values) {
  List.Clear();
  for (const std::string& Line : Values) {
    List.Add(Line);
  }
}

// Bounds come first so that sizes fitted to text are not overwritten. A
// form's bounds are those of its outer frame.
std::vector<TPropertyInfo> WithBounds(std::vector<TPropertyInfo> Own) {
  std::vector<TPropertyInfo> All{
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
  All.insert(All.end(), Own.begin(), Own.end());
  return All;
}

std::vector<TPropertyInfo> ControlProperties(std::vector<TPropertyInfo> Own) {
  std::vector<TPropertyInfo> All = WithBounds({
      {"Visible", false,
       [](TComponent& C, const auto& V) { As<TControl>(C).SetVisible(ToBool(V[0])); }},
      {"TabOrder", false,
       [](TComponent& C, const auto& V) { As<TControl>(C).SetTabOrder(ToInt(V[0])); }},
      {"AccessibleName", false,
       [](TComponent& C, const auto& V) { As<TControl>(C).SetAccessibleName(V[0]); }},
  });
  All.insert(All.end(), Own.begin(), Own.end());
  return All;
}

const std::vector<TKindInfo>& Kinds() {
  static const std::vector<TKindInfo> Registry{
      {"TLabel",
       [](TComponent* Owner) -> TComponent* { return new TLabel(Owner); },
       true,
       ControlProperties({
           {"Alignment", false,
            [](TComponent& C, const auto& V) { As<TLabel>(C).SetAlignment(ToAlignment(V[0])); }},
           {"AutoSize", false,
            [](TComponent& C, const auto& V) { As<TLabel>(C).SetAutoSize(ToBool(V[0])); }},
           {"WordWrap", false,
            [](TComponent& C, const auto& V) { As<TLabel>(C).SetWordWrap(ToBool(V[0])); }},
           {"Caption", false, [](TComponent& C, const auto& V) { As<TLabel>(C).SetCaption(V[0]); }},
       }),
       {}},
      {"TButton",
       [](TComponent* Owner) -> TComponent* { return new TButton(Owner); },
       true,
       ControlProperties({
           {"Caption", false,
            [](TComponent& C, const auto& V) { As<TButton>(C).SetCaption(V[0]); }},
       }),
       {{"OnClick", [](TComponent& C, TNotifyEvent H) { As<TButton>(C).OnClick = std::move(H); }}}},
      {"TEdit",
       [](TComponent* Owner) -> TComponent* { return new TEdit(Owner); },
       true,
       ControlProperties({
           {"Text", false, [](TComponent& C, const auto& V) { As<TEdit>(C).SetText(V[0]); }},
       }),
       {}},
      {"TMemo",
       [](TComponent* Owner) -> TComponent* { return new TMemo(Owner); },
       true,
       ControlProperties({
           {"ScrollBars", false,
            [](TComponent& C, const auto& V) {
              As<TMemo>(C).SetScrollBars(ToEnum<TScrollStyle>(V[0], {{"ssNone", ssNone},
                                                                     {"ssHorizontal", ssHorizontal},
                                                                     {"ssVertical", ssVertical},
                                                                     {"ssBoth", ssBoth}}));
            }},
           {"WordWrap", false,
            [](TComponent& C, const auto& V) { As<TMemo>(C).SetWordWrap(ToBool(V[0])); }},
           {"Lines", true,
            [](TComponent& C, const auto& V) { ApplyLines(*As<TMemo>(C).Lines(), V); }},
       }),
       {}},
      {"TComboBox",
       [](TComponent* Owner) -> TComponent* { return new TComboBox(Owner); },
       true,
       ControlProperties({
           // Row height is the toolkit's, from the font.
           {"ItemHeight", false, [](TComponent&, const auto& V) { ToInt(V[0]); }},
           {"Items", true,
            [](TComponent& C, const auto& V) { ApplyLines(*As<TComboBox>(C).Items(), V); }},
           {"ItemIndex", false,
            [](TComponent& C, const auto& V) { As<TComboBox>(C).SetItemIndex(ToInt(V[0])); }},
           {"Text", false, [](TComponent& C, const auto& V) { As<TComboBox>(C).SetText(V[0]); }},
       }),
       {{"OnClick",
         [](TComponent& C, TNotifyEvent H) { As<TComboBox>(C).OnClick = std::move(H); }}}},
      {"TPanel",
       [](TComponent* Owner) -> TComponent* { return new TPanel(Owner); },
       true,
       ControlProperties({
           {"Caption", false, [](TComponent& C, const auto& V) { As<TPanel>(C).SetCaption(V[0]); }},
       }),
       {}},
      {"TTimer",
       [](TComponent* Owner) -> TComponent* { return new TTimer(Owner); },
       false,
       {
           {"Interval", false,
            [](TComponent& C, const auto& V) { As<TTimer>(C).SetInterval(ToUInt(V[0])); }},
           {"Enabled", false,
            [](TComponent& C, const auto& V) { As<TTimer>(C).SetEnabled(ToBool(V[0])); }},
       },
       {{"OnTimer", [](TComponent& C, TNotifyEvent H) { As<TTimer>(C).OnTimer = std::move(H); }}}},
  };
  return Registry;
}

// The window's own settings. The font and the design density are the
// platform's: a sans font at 11 pixels replaces the design's.
const std::vector<TPropertyInfo>& FormProperties() {
  static const std::vector<TPropertyInfo> Table = WithBounds({
      {"Caption", false, [](TComponent& C, const auto& V) { As<TForm>(C).SetCaption(V[0]); }},
      {"Color", false,
       [](TComponent&, const auto& V) {
         if (V[0] != "clBtnFace") {
           throw Exception("'" + V[0] + "' is not a supported colour");
         }
       }},
      {"Font.Charset", false, [](TComponent&, const auto&) {}},
      {"Font.Color", false, [](TComponent&, const auto&) {}},
      {"Font.Height", false, [](TComponent&, const auto& V) { ToInt(V[0]); }},
      {"Font.Name", false, [](TComponent&, const auto&) {}},
      {"Font.Style", false, [](TComponent&, const auto&) {}},
      {"PixelsPerInch", false, [](TComponent&, const auto& V) { ToInt(V[0]); }},
      {"TextHeight", false, [](TComponent&, const auto& V) { ToInt(V[0]); }},
  });
  return Table;
}

const TKindInfo* FindKind(const std::string& Name) {
  for (const TKindInfo& Kind : Kinds()) {
    if (Name == Kind.Name) {
      return &Kind;
    }
  }
  return nullptr;
}

}  // namespace

class TDesignLoader {
 public:
  TDesignLoader(TForm& Form, const TFormDesign& Design) : FForm(Form), FDesign(Design) {}

  void Load() {
    FForm.SetName(FDesign.Name);
    ApplyProperties(FForm, FormProperties(), FDesign.Properties, "form " + FDesign.Name);
    for (const TControlDesign& Control : FDesign.Controls) {
      CreateControl(Control);
    }
    AssignFields();
    BindEvents();
  }

 private:
  struct TMade {
    const TKindInfo* Kind;
    TComponent* Component;
  };

  std::string Where() const { return "Design of " + FDesign.Name + ": "; }

  [[noreturn]] void Fail(const std::string& What) const { throw Exception(Where() + What); }

  void ApplyProperties(TComponent& Target, const std::vector<TPropertyInfo>& Table,
                       const std::vector<TDesignProperty>& Given, const std::string& Owner) {
    std::map<std::string, const TDesignProperty*> ByName;
    for (const TDesignProperty& Property : Given) {
      auto Known = std::find_if(Table.begin(), Table.end(),
                                [&](const TPropertyInfo& P) { return Property.Name == P.Name; });
      if (Known == Table.end()) {
        Fail("unknown property " + Property.Name + " of " + Owner);
      }
      if (!Known->IsList && Property.Values.size() != 1) {
        Fail("property " + Property.Name + " of " + Owner + " takes one value");
      }
      if (!ByName.emplace(Property.Name, &Property).second) {
        Fail("property " + Property.Name + " of " + Owner + " is given twice");
      }
    }
    for (const TPropertyInfo& Info : Table) {
      auto Given = ByName.find(Info.Name);
      if (Given == ByName.end()) {
        continue;
      }
      try {
        Info.Apply(Target, Given->second->Values);
      } catch (const Exception& E) {
        Fail("property " + std::string(Info.Name) + " of " + Owner + ": " + E.Message());
      }
    }
  }

  void CreateControl(const TControlDesign& Design) {
    const TKindInfo* Kind = FindKind(Design.Kind);
    if (Kind == nullptr) {
      Fail("unknown control kind " + Design.Kind + " of " + Design.Name);
    }
    if (Design.Name.empty() || FMade.count(Design.Name) != 0) {
      Fail("control name '" + Design.Name + "' is empty or used twice");
    }
    TWinControl* Parent = &FForm;
    if (!Design.Parent.empty()) {
      auto Found = FMade.find(Design.Parent);
      Parent = Found != FMade.end() ? dynamic_cast<TWinControl*>(Found->second.Component) : nullptr;
      if (Parent == nullptr) {
        Fail("unknown parent " + Design.Parent + " of " + Design.Name);
      }
    }
    if (!Kind->IsControl && !Design.Parent.empty()) {
      Fail(Design.Name + " is a " + Kind->Name + " and cannot have parent " + Design.Parent);
    }
    TComponent* Component = Kind->Create(&FForm);
    FMade.emplace(Design.Name, TMade{Kind, Component});
    Component->SetName(Design.Name);
    if (Kind->IsControl) {
      static_cast<TControl*>(Component)->SetParent(Parent);
    }
    ApplyProperties(*Component, Kind->Properties, Design.Properties, Design.Name);
  }

  void AssignFields() {
    TFieldTable Fields = FForm.Fields();
    for (const TFieldBinding& Field : Fields) {
      auto Found = FMade.find(Field.Name);
      if (Found == FMade.end()) {
        Fail("field " + Field.Name + " has no control in the design");
      }
      if (!Field.Assign(Found->second.Component)) {
        Fail("field " + Field.Name + " is a " + Field.Kind + " but the design makes a " +
             Found->second.Kind->Name);
      }
    }
    for (const TControlDesign& Control : FDesign.Controls) {
      auto HasField = [&](const TFieldBinding& F) { return F.Name == Control.Name; };
      if (std::none_of(Fields.begin(), Fields.end(), HasField)) {
        Fail("control " + Control.Name + " has no field in the form class");
      }
    }
  }

  void BindEvents() {
    THandlerTable Handlers = FForm.Handlers();
    for (const TEventDesign& Event : FDesign.Events) {
      auto Made = FMade.find(Event.Control);
      if (Made == FMade.end()) {
        Fail("event " + Event.Event + " of unknown control " + Event.Control);
      }
      const auto& Events = Made->second.Kind->Events;
      auto Info = std::find_if(Events.begin(), Events.end(),
                               [&](const TEventInfo& E) { return Event.Event == E.Name; });
      if (Info == Events.end()) {
        Fail("unknown event " + Event.Event + " of " + Event.Control);
      }
      auto Handler = std::find_if(Handlers.begin(), Handlers.end(), [&](const THandlerBinding& H) {
        return H.Name == Event.Handler;
      });
      if (Handler == Handlers.end()) {
        Fail("unknown handler " + Event.Handler + " for " + Event.Control + "." + Event.Event);
      }
      Info->Bind(*Made->second.Component, Handler->Handler);
    }
  }

  TForm& FForm;
  const TFormDesign& FDesign;
  std::map<std::string, TMade> FMade;
};

void TForm::LoadDesign(const TFormDesign& Design) {
  TDesignLoader(*this, Design).Load();
}
