// A form's design as data: its settings and, per control, the kind, the
// parent, the properties and the handlers bound to its events. How a form
// class declares one is shown in Forms.h.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Classes.h"
#include "DesignValue.h"

class TComponent;
class TForm;

struct TDesignProperty {
  std::string Name;
  TDesignValue Value;
};

struct TControlDesign {
  std::string Kind;  // class name, e.g. "TButton"
  std::string Name;
  std::string Parent;  // empty: the form
  std::vector<TDesignProperty> Properties;
  // A row's own bindings (TDesignRow): stores the component in its field, and
  // binds its events. A row without them is bound by name, through the form's
  // tables and the design's event list.
  std::function<bool(TForm& Form, TComponent* Component)> Field = {};
  std::vector<std::function<void(TForm& Form, TComponent& Component)>> Handlers = {};
};

struct TEventDesign {
  std::string Control;
  std::string Event;    // e.g. "OnClick"
  std::string Handler;  // e.g. "Button1Click"
};

struct TFormDesign {
  std::string Name;
  std::vector<TDesignProperty> Properties;  // the window's settings
  std::vector<TControlDesign> Controls;     // in creation order
  std::vector<TEventDesign> Events = {};    // by name; typed rows carry their own
};

// A form's control field: its name, the kind it expects, and how to store a
// component into it (false when the component is of another kind).
struct TFieldBinding {
  std::string Name;
  std::string Kind;
  std::function<bool(TComponent*)> Assign;
};
using TFieldTable = std::vector<TFieldBinding>;

struct THandlerBinding {
  std::string Name;
  TNotifyEvent Handler;
};
using THandlerTable = std::vector<THandlerBinding>;
