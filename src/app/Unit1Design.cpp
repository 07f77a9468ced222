// The main window's design: its settings, its 31 controls in creation order
// and the bindings of their events. Positions are pixels at 96 per inch.
#include "Unit1.h"

namespace {

using TProps = std::vector<TDesignProperty>;

TProps Bounds(int Left, int Top, int Width, int Height) {
  return {{"Left", {std::to_string(Left)}},
          {"Top", {std::to_string(Top)}},
          {"Width", {std::to_string(Width)}},
          {"Height", {std::to_string(Height)}}};
}

TProps With(TProps Props, const TProps& More) {
  Props.insert(Props.end(), More.begin(), More.end());
  return Props;
}

const std::vector<std::string> kIntervalItems{"Стоп", "100", "500", "1000", "1500", "2000"};

const char* const kDescription =
    "В данном приложении рассматриваются совместная работа двух нитей c общим ресурсом TMemo "
    "посредством Synchronize - вызовов. Кроме того, показано динамическое создание монопольно "
    "используемых компонентов и вариант ликвидации этих компонентов посредством обработчика "
    "события OnTerminate.";

TControlDesign Label(const char* Name, const char* Parent, TProps B, const char* Caption) {
  return {"TLabel", Name, Parent, With(B, {{"Caption", {Caption}}})};
}

// A button is heard by its caption and the group it acts on, since both
// groups have a "Suspend" and a "Resume".
TControlDesign Button(const char* Name, const char* Parent, TProps B, const char* Caption,
                      int TabOrder, const char* Group) {
  return {"TButton", Name, Parent,
          With(B, {{"Caption", {Caption}},
                   {"TabOrder", {std::to_string(TabOrder)}},
                   {"AccessibleName", {std::string(Caption) + ", " + Group}}})};
}

// Panels show no caption a screen reader could use, so each is named for
// what it holds.
TControlDesign Panel(const char* Name, const char* Parent, TProps B, const char* Caption,
                     int TabOrder, const char* AccessibleName) {
  return {"TPanel", Name, Parent,
          With(B, {{"Caption", {Caption}},
                   {"TabOrder", {std::to_string(TabOrder)}},
                   {"AccessibleName", {AccessibleName}}})};
}

TControlDesign IntervalList(const char* Name, const char* Parent, const char* AccessibleName) {
  return {"TComboBox", Name, Parent,
          With(Bounds(176, 120, 65, 21), {{"ItemHeight", {"13"}},
                                          {"Items", kIntervalItems},
                                          {"ItemIndex", {"0"}},
                                          {"Text", {"Стоп"}},
                                          {"TabOrder", {"5"}},
                                          {"AccessibleName", {AccessibleName}}})};
}

TControlDesign Timer(const char* Name) {
  return {"TTimer", Name, "", {{"Enabled", {"False"}}, {"Interval", {"0"}}}};
}

}  // namespace

const TFormDesign& Form1Design() {
  static const TFormDesign Design{
      "Form1",
      With(Bounds(235, 116, 971, 559),
           {{"Caption", {"  Совместная работа двух нитей под управлением таймеров."}},
            {"Color", {"clBtnFace"}},
            {"Font.Charset", {"DEFAULT_CHARSET"}},
            {"Font.Color", {"clWindowText"}},
            {"Font.Height", {"-11"}},
            {"Font.Name", {"MS Sans Serif"}},
            {"Font.Style", {"[]"}},
            {"PixelsPerInch", {"96"}},
            {"TextHeight", {"13"}}}),
      {
          {"TLabel", "Label5", "",
           With(Bounds(28, 14, 909, 41), {{"Alignment", {"taCenter"}},
                                          {"AutoSize", {"False"}},
                                          {"WordWrap", {"True"}},
                                          {"Caption", {kDescription}}})},
          Label("Label6", "", Bounds(304, 72, 141, 13), "Совместный ресурс TMemo"),
          {"TMemo", "Memo1", "",
           With(Bounds(304, 96, 233, 393), {{"ScrollBars", {"ssVertical"}},
                                            {"TabOrder", {"0"}},
                                            {"AccessibleName", {"Shared list"}}})},
          Panel("Panel3", "", Bounds(32, 72, 257, 177), "", 1, "Group 1"),
          Label("Label3", "Panel3", Bounds(128, 16, 114, 13), "Идентификаторы нити"),
          Button("Button1", "Panel3", Bounds(8, 16, 97, 25), "Создать нить 1", 0, "group 1"),
          Button("Button2", "Panel3", Bounds(8, 56, 81, 25), "Suspend", 1, "group 1"),
          Button("Button4", "Panel3", Bounds(8, 136, 95, 27), "Удалить нить 1", 2, "group 1"),
          Button("Button5", "Panel3", Bounds(8, 96, 81, 25), "Resume", 3, "group 1"),
          Panel("Panel1", "Panel3", Bounds(123, 37, 121, 74), "", 4, "Thread id, group 1"),
          IntervalList("ComboBox1", "Panel3", "Interval, group 1"),
          Panel("Panel2", "", Bounds(32, 312, 257, 177), "", 2, "Group 2"),
          Label("Label4", "Panel2", Bounds(128, 16, 114, 13), "Идентификаторы нити"),
          Button("Button6", "Panel2", Bounds(8, 16, 97, 25), "Создать нить 2", 0, "group 2"),
          Button("Button7", "Panel2", Bounds(8, 56, 81, 25), "Suspend", 1, "group 2"),
          Button("Button8", "Panel2", Bounds(8, 136, 95, 27), "Удалить нить 2", 2, "group 2"),
          Button("Button9", "Panel2", Bounds(8, 96, 81, 25), "Resume", 3, "group 2"),
          Panel("Panel4", "Panel2", Bounds(123, 37, 121, 74), "", 4, "Thread id, group 2"),
          IntervalList("ComboBox2", "Panel2", "Interval, group 2"),
          Panel("Panel5", "", Bounds(544, 72, 409, 449), "Panel5", 3, "Information"),
          Label("Label1", "Panel5", Bounds(111, 16, 74, 13), "ProcessId (PID)"),
          Label("Label2", "Panel5", Bounds(267, 16, 84, 13), "Process ThreadId"),
          {"TEdit", "Edit4", "Panel5",
           With(Bounds(112, 32, 105, 21),
                {{"TabOrder", {"0"}}, {"AccessibleName", {"Process id"}}})},
          {"TEdit", "Edit5", "Panel5",
           With(Bounds(264, 32, 105, 21),
                {{"TabOrder", {"1"}}, {"AccessibleName", {"Main thread id"}}})},
          Button("Button3", "Panel5", Bounds(16, 32, 81, 25), "Info", 2, "information"),
          {"TMemo", "Memo2", "Panel5",
           With(Bounds(16, 64, 377, 369), {{"Lines", {""}},
                                           {"ScrollBars", {"ssBoth"}},
                                           {"TabOrder", {"3"}},
                                           {"AccessibleName", {"Report list"}}})},
          Button("Button10", "", Bounds(376, 496, 73, 25), "Очистить", 4, "shared list"),
          Button("Button11", "", Bounds(176, 264, 105, 25), "Suspend ALL", 5, "both groups"),
          Button("Button12", "", Bounds(40, 264, 105, 25), "Resume ALL", 6, "both groups"),
          Timer("Timer1"),
          Timer("Timer2"),
      },
      {
          {"Button1", "OnClick", "Button1Click"},
          {"Button2", "OnClick", "Button2Click"},
          {"Button4", "OnClick", "Button4Click"},
          {"Button5", "OnClick", "Button5Click"},
          {"ComboBox1", "OnClick", "ComboBox1Click"},
          {"Timer1", "OnTimer", "Timer1Timer"},
          {"Button6", "OnClick", "Button6Click"},
          {"Button7", "OnClick", "Button7Click"},
          {"Button8", "OnClick", "Button8Click"},
          {"Button9", "OnClick", "Button9Click"},
          {"ComboBox2", "OnClick", "ComboBox2Click"},
          {"Timer2", "OnTimer", "Timer2Timer"},
          {"Button11", "OnClick", "Button11Click"},
          {"Button12", "OnClick", "Button12Click"},
          {"Button3", "OnClick", "Button3Click"},
          {"Button10", "OnClick", "Button10Click"},
      }};
  return Design;
}
