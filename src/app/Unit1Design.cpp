// The main window's design: its settings and its 31 controls in creation
// order, each row bound to its field and its handler. Positions are pixels at
// 96 per inch.
#include <string>
#include <utility>

#include "Unit1.h"

namespace {

using TProps = std::vector<TDesignProperty>;
// Fixes the form type, so a row states only its control type. Handlers are member pointers of
// TForm1, which lets the compiler reject a handler that does not exist or has another signature.
template <class T>
using TRow = TDesignRow<TForm1, T>;
using THandler = void (TForm1::*)(TObject* Sender);

// Positions count from the parent's corner: Button1 at 8, 16 inside Panel3, itself at 32, 72, lies
// at 40, 88 on the form.
TProps Bounds(int Left, int Top, int Width, int Height) {
  return {{"Left", Left}, {"Top", Top}, {"Width", Width}, {"Height", Height}};
}

// Props is a copy, so the caller's list stays unchanged. More goes after it, which keeps the
// bounds ahead of captions and other settings. Names are not compared: one present in both lists
// would appear twice in the result.
TProps With(TProps Props, const TProps& More) {
  Props.insert(Props.end(), More.begin(), More.end());
  return Props;
}

// Must keep the order and length of kIntervals in Unit1.cpp, since only the index of the chosen
// item is used there. Item 2, "500", selects kIntervals[2], which is 500; changing the text alone
// would leave the interval at 500. A seventh item would have index 6, outside that array, and
// choosing it would keep the previous interval.
const std::vector<std::string> kIntervalItems{"Стоп", "100", "500", "1000", "1500", "2000"};

// The compiler joins the pieces into one string, so the space that ends a piece is what separates
// its last word from the next. Label5 has AutoSize off and WordWrap on, so a longer text must
// still fit its box of 909 by 41.
const char* const kDescription =
    "В данном приложении рассматриваются совместная работа двух нитей c общим ресурсом TMemo "
    "посредством Synchronize - вызовов. Кроме того, показано динамическое создание монопольно "
    "используемых компонентов и вариант ликвидации этих компонентов посредством обработчика "
    "события OnTerminate.";

// Parent is given by name, and a panel's row stands before the rows that name it as their parent.
TControlDesign Label(TRow<TLabel> Row, const char* Parent, TProps B, const char* Caption) {
  return std::move(Row).In(Parent, With(B, {{"Caption", Caption}}));
}

// A button is heard by its caption and the group it acts on, since both
// groups have a "Suspend" and a "Resume".
TControlDesign Button(TRow<TButton> Row, const char* Parent, TProps B, const char* Caption,
                      int TabOrder, const char* Group, THandler Click) {
  // On comes before In because In yields the finished TControlDesign. The caption is made a
  // std::string first, since two character pointers cannot be added. "Suspend" with "group 1"
  // gives the accessible name "Suspend, group 1".
  return std::move(Row)
      .On(&TButton::OnClick, Click)
      .In(Parent, With(B, {{"Caption", Caption},
                           {"TabOrder", TabOrder},
                           {"AccessibleName", std::string(Caption) + ", " + Group}}));
}

// Panels show no caption a screen reader could use, so each is named for
// what it holds.
TControlDesign Panel(TRow<TPanel> Row, const char* Parent, TProps B, const char* Caption,
                     int TabOrder, const char* AccessibleName) {
  return std::move(Row).In(
      Parent,
      With(B, {{"Caption", Caption}, {"TabOrder", TabOrder}, {"AccessibleName", AccessibleName}}));
}

// Both lists use the same place and tab order because their group panels have the same size and
// layout: the right edge, 176 + 65 = 241, lies within the panel's width of 257. Only the field,
// parent, accessible name and handler differ.
TControlDesign IntervalList(TRow<TComboBox> Row, const char* Parent, const char* AccessibleName,
                            THandler Choose) {
  // Items stands before ItemIndex because SetItemIndex turns an index that is not below the
  // current count into -1: with no items yet, 0 would choose nothing. Text repeats the first item
  // because ItemIndex() reports an item only while the field shows its text; any other text here
  // would make it return -1.
  return std::move(Row)
      .On(&TComboBox::OnClick, Choose)
      .In(Parent, With(Bounds(176, 120, 65, 21), {{"ItemHeight", 13},
                                                  {"Items", kIntervalItems},
                                                  {"ItemIndex", 0},
                                                  {"Text", "Стоп"},
                                                  {"TabOrder", 5},
                                                  {"AccessibleName", AccessibleName}}));
}

// A timer takes no bounds or tab order. It starts disabled with interval 0, and ChooseInterval
// sets a real interval before it enables the timer.
TControlDesign Timer(TRow<TTimer> Row, THandler Tick) {
  return std::move(Row).On(&TTimer::OnTimer, Tick).In("", {{"Enabled", false}, {"Interval", 0}});
}

}  // namespace

// The design is built once, on the first call, and later calls return the same object. The first
// call must come after this source's globals are initialized, because the rows copy
// kIntervalItems. The form's constructor meets this, as main creates the form; a call from another
// source's global initializer might find the list not yet built.
const TFormDesign& Form1Design() {
  // TabOrder starts again at 0 within each parent and rises in row order: Memo1, Panel3, Panel2
  // and Panel5 have 0 to 3 on the form, while Button1 in Panel3 has 0 again. A row inserted
  // between others therefore needs the numbers after it, under the same parent, moved up by one.
  static const TFormDesign Design{
      "Form1",
      With(Bounds(235, 116, 971, 559),
           {{"Caption", "  Совместная работа двух нитей под управлением таймеров."},
            {"Color", "clBtnFace"},
            {"Font.Charset", "DEFAULT_CHARSET"},
            {"Font.Color", "clWindowText"},
            {"Font.Height", -11},
            {"Font.Name", "MS Sans Serif"},
            {"Font.Style", "[]"},
            {"PixelsPerInch", 96},
            {"TextHeight", 13}}),
      {
          SMT_ROW(TForm1, Label5)
              .In("", With(Bounds(28, 14, 909, 41), {{"Alignment", "taCenter"},
                                                     {"AutoSize", false},
                                                     {"WordWrap", true},
                                                     {"Caption", kDescription}})),
          Label(SMT_ROW(TForm1, Label6), "", Bounds(304, 72, 141, 13), "Совместный ресурс TMemo"),
          SMT_ROW(TForm1, Memo1)
              .In("", With(Bounds(304, 96, 233, 393), {{"ScrollBars", "ssVertical"},
                                                       {"TabOrder", 0},
                                                       {"AccessibleName", "Shared list"}})),
          Panel(SMT_ROW(TForm1, Panel3), "", Bounds(32, 72, 257, 177), "", 1, "Group 1"),
          Label(SMT_ROW(TForm1, Label3), "Panel3", Bounds(128, 16, 114, 13), "Идентификаторы нити"),
          Button(SMT_ROW(TForm1, Button1), "Panel3", Bounds(8, 16, 97, 25), "Создать нить 1", 0,
                 "group 1", &TForm1::Button1Click),
          Button(SMT_ROW(TForm1, Button2), "Panel3", Bounds(8, 56, 81, 25), "Suspend", 1, "group 1",
                 &TForm1::Button2Click),
          Button(SMT_ROW(TForm1, Button4), "Panel3", Bounds(8, 136, 95, 27), "Удалить нить 1", 2,
                 "group 1", &TForm1::Button4Click),
          Button(SMT_ROW(TForm1, Button5), "Panel3", Bounds(8, 96, 81, 25), "Resume", 3, "group 1",
                 &TForm1::Button5Click),
          Panel(SMT_ROW(TForm1, Panel1), "Panel3", Bounds(123, 37, 121, 74), "", 4,
                "Thread id, group 1"),
          IntervalList(SMT_ROW(TForm1, ComboBox1), "Panel3", "Interval, group 1",
                       &TForm1::ComboBox1Click),
          Panel(SMT_ROW(TForm1, Panel2), "", Bounds(32, 312, 257, 177), "", 2, "Group 2"),
          Label(SMT_ROW(TForm1, Label4), "Panel2", Bounds(128, 16, 114, 13), "Идентификаторы нити"),
          Button(SMT_ROW(TForm1, Button6), "Panel2", Bounds(8, 16, 97, 25), "Создать нить 2", 0,
                 "group 2", &TForm1::Button6Click),
          Button(SMT_ROW(TForm1, Button7), "Panel2", Bounds(8, 56, 81, 25), "Suspend", 1, "group 2",
                 &TForm1::Button7Click),
          Button(SMT_ROW(TForm1, Button8), "Panel2", Bounds(8, 136, 95, 27), "Удалить нить 2", 2,
                 "group 2", &TForm1::Button8Click),
          Button(SMT_ROW(TForm1, Button9), "Panel2", Bounds(8, 96, 81, 25), "Resume", 3, "group 2",
                 &TForm1::Button9Click),
          Panel(SMT_ROW(TForm1, Panel4), "Panel2", Bounds(123, 37, 121, 74), "", 4,
                "Thread id, group 2"),
          IntervalList(SMT_ROW(TForm1, ComboBox2), "Panel2", "Interval, group 2",
                       &TForm1::ComboBox2Click),
          Panel(SMT_ROW(TForm1, Panel5), "", Bounds(544, 72, 409, 449), "Panel5", 3, "Information"),
          Label(SMT_ROW(TForm1, Label1), "Panel5", Bounds(111, 16, 74, 13), "ProcessId (PID)"),
          Label(SMT_ROW(TForm1, Label2), "Panel5", Bounds(267, 16, 84, 13), "Process ThreadId"),
          SMT_ROW(TForm1, Edit4)
              .In("Panel5", With(Bounds(112, 32, 105, 21),
                                 {{"TabOrder", 0}, {"AccessibleName", "Process id"}})),
          SMT_ROW(TForm1, Edit5)
              .In("Panel5", With(Bounds(264, 32, 105, 21),
                                 {{"TabOrder", 1}, {"AccessibleName", "Main thread id"}})),
          Button(SMT_ROW(TForm1, Button3), "Panel5", Bounds(16, 32, 81, 25), "Info", 2,
                 "information", &TForm1::Button3Click),
          SMT_ROW(TForm1, Memo2)
              .In("Panel5", With(Bounds(16, 64, 377, 369), {{"Lines", {""}},
                                                            {"ScrollBars", "ssBoth"},
                                                            {"TabOrder", 3},
                                                            {"AccessibleName", "Report list"}})),
          Button(SMT_ROW(TForm1, Button10), "", Bounds(376, 496, 73, 25), "Очистить", 4,
                 "shared list", &TForm1::Button10Click),
          Button(SMT_ROW(TForm1, Button11), "", Bounds(176, 264, 105, 25), "Suspend ALL", 5,
                 "both groups", &TForm1::Button11Click),
          Button(SMT_ROW(TForm1, Button12), "", Bounds(40, 264, 105, 25), "Resume ALL", 6,
                 "both groups", &TForm1::Button12Click),
          Timer(SMT_ROW(TForm1, Timer1), &TForm1::Timer1Timer),
          Timer(SMT_ROW(TForm1, Timer2), &TForm1::Timer2Timer),
      }};
  return Design;
}
