// What a screen reader meets walking the window in focus order: every stop
// has a name, its caption or what it is.
#include <QAccessible>
#include <QWidget>

#include "support/MainWindow.h"

namespace {

using TNames = std::vector<std::string>;

// The names of the focus stops, from the shared list round to it again.
TNames NamesInFocusOrder() {
  QWidget* First = WidgetOf(*Form1->Memo1);
  TNames Names;
  QWidget* Widget = First;
  do {
    if ((Widget->focusPolicy() & Qt::TabFocus) && Widget->focusProxy() == nullptr &&
        Widget->isVisible()) {
      // Qt on Unix reports an editable list's name as its text and leaves its
      // name to the widget's own property, so that is what is read for it.
      QAccessibleInterface* Accessible = QAccessible::queryAccessibleInterface(Widget);
      const QString Name = !Widget->accessibleName().isEmpty() ? Widget->accessibleName()
                           : Accessible != nullptr             ? Accessible->text(QAccessible::Name)
                                                   : QString("<no accessible interface>");
      Names.push_back(Name.toStdString());
    }
    Widget = Widget->nextInFocusChain();
  } while (Widget != First && Names.size() < 100);
  return Names;
}

using AccessibleNamesTest = MainWindowTest;

TEST_F(AccessibleNamesTest, EveryFocusStopIsNamedInFocusOrder) {
  // The identity edit a worker makes is a stop too.
  Run(&TForm1::Button1Click);
  ASSERT_TRUE(Settle(Group(1), 1));

  const TNames Expected{"Shared list",       "Создать нить 1", "Suspend",
                        "Удалить нить 1",    "Resume",         "Thread id, group 1",
                        "Interval, group 1", "Создать нить 2", "Suspend",
                        "Удалить нить 2",    "Resume",         "Interval, group 2",
                        "Process id",        "Main thread id", "Info",
                        "Report list",       "Очистить",       "Suspend ALL",
                        "Resume ALL"};
  EXPECT_EQ(NamesInFocusOrder(), Expected);
}

TEST_F(AccessibleNamesTest, ControlsOutsideTheFocusOrderAreNamedToo) {
  const std::vector<std::pair<TControl*, std::string>> Named{
      {Form1->Panel3, "Group 1"},
      {Form1->Panel2, "Group 2"},
      {Form1->Panel1, "Thread id, group 1"},
      {Form1->Panel4, "Thread id, group 2"},
      {Form1->Panel5, "Information"},
      {Form1->Label6, "Совместный ресурс TMemo"},
      {Form1->Label1, "ProcessId (PID)"},
  };
  for (const auto& [Control, Name] : Named) {
    QAccessibleInterface* Accessible = QAccessible::queryAccessibleInterface(WidgetOf(*Control));
    ASSERT_NE(Accessible, nullptr) << Control->Name();
    EXPECT_EQ(Accessible->text(QAccessible::Name).toStdString(), Name) << Control->Name();
  }
}

}  // namespace
