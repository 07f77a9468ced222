// Loading a form's design: kinds, properties, parents and handlers are looked
// up by name in their tables; every name is resolved or the load fails.
#include <algorithm>
#include <map>
#include <vector>

#include "ComponentKind.h"
#include "Forms.h"

using Smt::AsText;
using Smt::BoundsProperties;
using Smt::FindKind;
using Smt::PropertyOf;
using Smt::ToInt;

namespace {

// The window's own settings. The font and the design density are the
// platform's: a sans font at 11 pixels replaces the design's.
const std::vector<TPropertyInfo>& FormProperties() {
  // Built once, on the first call, so the reference returned stays valid for the life of the
  // process.
  static const std::vector<TPropertyInfo> Table = [] {
    std::vector<TPropertyInfo> All = BoundsProperties();
    All.insert(All.end(),
               {
                   PropertyOf<&TForm::SetCaption>("Caption"),
                   {"Color",
                    [](TComponent&, const TDesignValue& V) {
                      // AsText throws first if the value is not text. The one accepted colour is
                      // checked and then dropped, as the target is not touched.
                      if (AsText(V) != "clBtnFace") {
                        throw Exception(V.Written() + " is not a supported colour");
                      }
                    }},
                   {"Font.Charset", [](TComponent&, const TDesignValue& V) { AsText(V); }},
                   {"Font.Color", [](TComponent&, const TDesignValue& V) { AsText(V); }},
                   {"Font.Height", [](TComponent&, const TDesignValue& V) { ToInt(V); }},
                   {"Font.Name", [](TComponent&, const TDesignValue& V) { AsText(V); }},
                   {"Font.Style", [](TComponent&, const TDesignValue& V) { AsText(V); }},
                   {"PixelsPerInch", [](TComponent&, const TDesignValue& V) { ToInt(V); }},
                   {"TextHeight", [](TComponent&, const TDesignValue& V) { ToInt(V); }},
               });
    return All;
  }();
  return Table;
}

}  // namespace

// Load runs the steps in order, and they share FMade: CreateControl fills it, then AssignFields
// and BindEvents look components up in it by design name. Each failure leaves as an Exception
// through Fail, which puts the design's name in front.
class TDesignLoader {
 public:
  TDesignLoader(TForm& Form, const TFormDesign& Design) : FForm(Form), FDesign(Design) {}

  // The order matters: fields can be assigned only once the controls exist, and events are bound
  // last, so setting a property during the load finds no handler of the design attached yet. A
  // failure stops the load where it stands; earlier steps are not undone here.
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
  // The kind is kept with the component because BindEvents needs its event table and AssignFields
  // its name for messages.
  struct TMade {
    TComponentClass Kind;
    TComponent* Component;
  };

  std::string Where() const { return "Design of " + FDesign.Name + ": "; }

  [[noreturn]] void Fail(const std::string& What) const { throw Exception(Where() + What); }

  // Works in two passes. The first checks the names, so an unknown or repeated one fails before
  // anything is applied to Target. The second walks the table, so properties are applied in table
  // order whatever the design's order: a form design giving Font.Height before Caption still gets
  // Caption first.
  void ApplyProperties(TComponent& Target, const std::vector<TPropertyInfo>& Table,
                       const std::vector<TDesignProperty>& Given, const std::string& Owner) {
    std::map<std::string, const TDesignProperty*> ByName;
    for (const TDesignProperty& Property : Given) {
      auto Known = std::find_if(Table.begin(), Table.end(),
                                [&](const TPropertyInfo& P) { return Property.Name == P.Name; });
      if (Known == Table.end()) {
        Fail("unknown property " + Property.Name + " of " + Owner);
      }
      // emplace leaves an existing entry alone and returns false, which is how a repeat is
      // noticed. The map points into the caller's list, which outlives it.
      if (!ByName.emplace(Property.Name, &Property).second) {
        Fail("property " + Property.Name + " of " + Owner + " is given twice");
      }
    }
    for (const TPropertyInfo& Info : Table) {
      auto Given = ByName.find(Info.Name);
      if (Given == ByName.end()) {
        continue;
      }
      // The value's own error is thrown again with the property and owner added. Color 'clRed' on
      // Form1 gives "Design of Form1: property Color of form Form1: 'clRed' is not a supported
      // colour".
      try {
        Info.Apply(Target, Given->second->Value);
      } catch (const Exception& E) {
        Fail("property " + std::string(Info.Name) + " of " + Owner + ": " + E.Message());
      }
    }
  }

  void CreateControl(const TControlDesign& Design) {
    TComponentClass Kind = FindKind(Design.Kind);
    if (Kind == nullptr) {
      Fail("unknown control kind " + Design.Kind + " of " + Design.Name);
    }
    // The name is the key in FMade, so it must be present and unique before anything is created
    // under it.
    if (Design.Name.empty() || FMade.count(Design.Name) != 0) {
      Fail("control name '" + Design.Name + "' is empty or used twice");
    }
    TWinControl* Parent = &FForm;
    if (!Design.Parent.empty()) {
      auto Found = FMade.find(Design.Parent);
      // Only controls made so far are in FMade, so a parent must stand before its children in the
      // design. A component that is no TWinControl casts to null and fails with the same message
      // as a missing one.
      Parent = Found != FMade.end() ? dynamic_cast<TWinControl*>(Found->second.Component) : nullptr;
      if (Parent == nullptr) {
        Fail("unknown parent " + Design.Parent + " of " + Design.Name);
      }
    }
    if (!Kind->IsControl && !Design.Parent.empty()) {
      Fail(Design.Name + " is a " + Kind->Name + " and cannot have parent " + Design.Parent);
    }
    // The form is passed as owner even when the control stands in another parent.
    TComponent* Component = CreateComponent(Kind, &FForm);
    FMade.emplace(Design.Name, TMade{Kind, Component});
    Component->SetName(Design.Name);
    if (Kind->IsControl) {
      // The cast is unchecked: it relies on IsControl being set only for kinds derived from
      // TControl.
      static_cast<TControl*>(Component)->SetParent(Parent);
    }
    // Runs after SetParent, so the properties are applied to a control already in its parent.
    ApplyProperties(*Component, Kind->Properties, Design.Properties, Design.Name);
  }

  // Checks both directions: the first loop wants a control for each field in the table, the second
  // a field for each control in the design.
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
      // A control that brings its own setter is stored through it and need not appear in the
      // Fields table.
      if (Control.Field) {
        // Its kind is its field's type, so only a failed cast can fail here.
        const TMade& Made = FMade.at(Control.Name);
        if (!Control.Field(FForm, Made.Component)) {
          Fail("field " + Control.Name + " is a " + Control.Kind + " but the design makes a " +
               Made.Kind->Name);
        }
        continue;
      }
      auto HasField = [&](const TFieldBinding& F) { return F.Name == Control.Name; };
      if (std::none_of(Fields.begin(), Fields.end(), HasField)) {
        Fail("control " + Control.Name + " has no field in the form class");
      }
    }
  }

  // Resolves a named event in three lookups: the control in FMade, the event in that control's
  // kind, the handler in the form's table.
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
    // Handlers carried by the controls themselves are bound after the named events. The lookup by
    // at() finds an entry because CreateControl made one for each control or threw.
    for (const TControlDesign& Control : FDesign.Controls) {
      for (const auto& Bind : Control.Handlers) {
        Bind(FForm, *FMade.at(Control.Name).Component);
      }
    }
  }

  TForm& FForm;
  const TFormDesign& FDesign;
  // Keyed by design name. The pointers do not own their components.
  std::map<std::string, TMade> FMade;
};

// Call this from the constructor of the class that overrides Fields and Handlers: during a base
// class's constructor, the virtual calls would reach the base's tables instead.
void TForm::LoadDesign(const TFormDesign& Design) {
  TDesignLoader(*this, Design).Load();
}
