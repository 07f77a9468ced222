// What a screen reader meets walking the window in focus order: every stop
// has a name, its caption or what it is; the interval lists are named by
// their purpose and their current item is their value.
#include <QAccessible>
#include <QApplication>
#include <QTest>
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
      QAccessibleInterface* Accessible = QAccessible::queryAccessibleInterface(Widget);
      Names.push_back(Accessible != nullptr ? Accessible->text(QAccessible::Name).toStdString()
                                            : "<no accessible interface>");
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

QAccessibleInterface* AccessibleOf(const TControl& Control) {
  return QAccessible::queryAccessibleInterface(WidgetOf(Control));
}

TEST_F(AccessibleNamesTest, ControlsOutsideTheFocusOrderAreNamedToo) {
  // A panel is a group of controls, not a window of its own.
  const std::vector<std::tuple<TControl*, std::string, QAccessible::Role>> Named{
      {Form1, "  Совместная работа двух нитей под управлением таймеров.", QAccessible::Window},
      {Form1->Panel3, "Group 1", QAccessible::Grouping},
      {Form1->Panel2, "Group 2", QAccessible::Grouping},
      {Form1->Panel1, "Thread id, group 1", QAccessible::Grouping},
      {Form1->Panel4, "Thread id, group 2", QAccessible::Grouping},
      {Form1->Panel5, "Information", QAccessible::Grouping},
      {Form1->Label6, "Совместный ресурс TMemo", QAccessible::StaticText},
      {Form1->Label1, "ProcessId (PID)", QAccessible::StaticText},
  };
  for (const auto& [Control, Name, Role] : Named) {
    QAccessibleInterface* Accessible = AccessibleOf(*Control);
    ASSERT_NE(Accessible, nullptr) << Control->Name();
    EXPECT_EQ(Accessible->text(QAccessible::Name).toStdString(), Name) << Control->Name();
    EXPECT_EQ(Accessible->role(), Role) << Control->Name();
  }
}

TEST_F(AccessibleNamesTest, AnIntervalListIsNamedByItsPurposeAndValuedByItsItem) {
  for (const auto& [Combo, Name] : {std::pair{Form1->ComboBox1, "Interval, group 1"},
                                    std::pair{Form1->ComboBox2, "Interval, group 2"}}) {
    QAccessibleInterface* Accessible = AccessibleOf(*Combo);
    ASSERT_NE(Accessible, nullptr) << Name;
    EXPECT_EQ(Accessible->role(), QAccessible::ComboBox) << Name;
    EXPECT_EQ(Accessible->text(QAccessible::Name).toStdString(), Name);
    EXPECT_EQ(Accessible->text(QAccessible::Value).toStdString(), "Стоп") << Name;

    // The arrow key takes the next item: the value follows, the name stays.
    QWidget* Widget = WidgetOf(*Combo);
    Widget->activateWindow();
    Widget->setFocus();
    QTest::keyClick(Widget, Qt::Key_Down);
    EXPECT_EQ(Accessible->text(QAccessible::Value).toStdString(), "100") << Name;
    EXPECT_EQ(Accessible->text(QAccessible::Name).toStdString(), Name);
  }
}

TEST_F(AccessibleNamesTest, AnIntervalListStepsThroughItsItemsByItsActions) {
  Run(&TForm1::Button1Click);
  ASSERT_TRUE(Settle(Group(1), 1));
  QAccessibleActionInterface* Actions = AccessibleOf(*Form1->ComboBox1)->actionInterface();
  ASSERT_NE(Actions, nullptr);

  // As the arrow keys: each step is a choice, which the group's command takes.
  Actions->doAction(QAccessibleActionInterface::increaseAction());
  EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 1);
  EXPECT_TRUE(Form1->Timer1->Enabled());
  EXPECT_EQ(Form1->Timer1->Interval(), 100u);
  Actions->doAction(QAccessibleActionInterface::decreaseAction());
  EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 0);
  EXPECT_FALSE(Form1->Timer1->Enabled());
  // No step beyond the first item.
  Actions->doAction(QAccessibleActionInterface::decreaseAction());
  EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 0);
}

TEST_F(AccessibleNamesTest, AnIntervalListSaysWhetherItsDropDownIsOpen) {
  QWidget* Widget = WidgetOf(*Form1->ComboBox1);
  QAccessibleInterface* Accessible = AccessibleOf(*Form1->ComboBox1);
  ASSERT_NE(Accessible, nullptr);
  const auto ExpectOpen = [&](bool Open, const char* When) {
    const QAccessible::State State = Accessible->state();
    EXPECT_TRUE(State.expandable) << When;
    EXPECT_EQ(bool(State.expanded), Open) << When;
    EXPECT_EQ(bool(State.collapsed), !Open) << When;
  };

  ExpectOpen(false, "before");
  Widget->activateWindow();
  Widget->setFocus();
  QTest::keyClick(Widget, Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() != nullptr; }, 5000));
  ExpectOpen(true, "after Alt+Down");
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == nullptr; }, 5000));
  ExpectOpen(false, "after Escape");
}

TEST_F(AccessibleNamesTest, AnIntervalListFindsOnlyItsOwnChildren) {
  QAccessibleInterface* Accessible = AccessibleOf(*Form1->ComboBox1);
  ASSERT_NE(Accessible, nullptr);
  ASSERT_EQ(Accessible->childCount(), 2);
  for (int Index = 0; Index < Accessible->childCount(); ++Index) {
    EXPECT_EQ(Accessible->indexOfChild(Accessible->child(Index)), Index);
  }
  // The other list's drop-down is no child of this one.
  QAccessibleInterface* Other = AccessibleOf(*Form1->ComboBox2)->child(0);
  ASSERT_NE(Other, nullptr);
  EXPECT_EQ(Accessible->indexOfChild(Other), -1);
}

}  // namespace
