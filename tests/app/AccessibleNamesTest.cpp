// What a screen reader meets walking the window in focus order: every stop
// has a name, its caption or what it is; the interval lists are named by
// their purpose and their current item is their value.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <set>

#include "support/MainWindow.h"

using Smt::WidgetOf;

namespace {

using TNames = std::vector<std::string>;

// The names of the focus stops, from the shared list round to it again.
TNames NamesInFocusOrder() {
  // The focus chain is a ring, so the walk may start at any widget; it starts at the memo to make
  // the order comparable with a fixed list. The loop tests its condition last, so the memo itself
  // is looked at before the walk can end on it.
  QWidget* First = WidgetOf(*Form1->Memo1);
  TNames Names;
  QWidget* Widget = First;
  do {
    // The chain links widgets that Tab never stops at as well. A stop must accept Tab focus, be
    // visible, and keep the focus itself: a widget with a focus proxy hands it on to another one.
    if ((Widget->focusPolicy() & Qt::TabFocus) && Widget->focusProxy() == nullptr &&
        Widget->isVisible()) {
      QAccessibleInterface* Accessible = QAccessible::queryAccessibleInterface(Widget);
      // A stop without an accessible interface still takes its place in the list, so the
      // comparison shows where it is instead of the walk crashing or skipping it.
      Names.push_back(Accessible != nullptr ? Accessible->text(QAccessible::Name).toStdString()
                                            : "<no accessible interface>");
    }
    // The step is taken for skipped widgets too. The cap of 100 names, far above the 19 expected,
    // bounds the list should the walk go on collecting stops without meeting the memo again.
    Widget = Widget->nextInFocusChain();
  } while (Widget != First && Names.size() < 100);
  return Names;
}

using AccessibleNamesTest = MainWindowTest;

TEST_F(AccessibleNamesTest, EveryFocusStopIsNamedInFocusOrder) {
  // The identity edit a worker makes is a stop too.
  Run(&TForm1::Button1Click);
  // The names are read once, without a retry, so the walk must not begin before this wait has
  // succeeded.
  ASSERT_TRUE(Settle(Group(1), 1));

  // The whole vector is compared, so a stop that is added, lost, renamed or moved fails the test.
  // Only the first group's button was run, which is why group 1 has a "Thread id" stop and group 2
  // has none.
  const TNames Expected{"Shared list",
                        "Создать нить 1, group 1",
                        "Suspend, group 1",
                        "Удалить нить 1, group 1",
                        "Resume, group 1",
                        "Thread id, group 1",
                        "Interval, group 1",
                        "Создать нить 2, group 2",
                        "Suspend, group 2",
                        "Удалить нить 2, group 2",
                        "Resume, group 2",
                        "Interval, group 2",
                        "Process id",
                        "Main thread id",
                        "Info, information",
                        "Report list",
                        "Очистить, shared list",
                        "Suspend ALL, both groups",
                        "Resume ALL, both groups"};
  EXPECT_EQ(NamesInFocusOrder(), Expected);
}

TEST_F(AccessibleNamesTest, EachButtonIsHeardByItsCaptionAndGroupUnlikeAnyOther) {
  // The group as the button's place says it: the panel it sits on, or the
  // window for the buttons that act on both groups or the shared list.
  const std::vector<std::pair<TButton*, std::string>> Buttons{
      {Form1->Button1, "group 1"},      {Form1->Button2, "group 1"},
      {Form1->Button4, "group 1"},      {Form1->Button5, "group 1"},
      {Form1->Button6, "group 2"},      {Form1->Button7, "group 2"},
      {Form1->Button8, "group 2"},      {Form1->Button9, "group 2"},
      {Form1->Button3, "information"},  {Form1->Button10, "shared list"},
      {Form1->Button11, "both groups"}, {Form1->Button12, "both groups"}};
  // A set keeps equal names once, so its final size tells whether two buttons sound alike.
  std::set<std::string> Names;
  for (const auto& [Button, Group] : Buttons) {
    QWidget* Widget = WidgetOf(*Button);
    // The cast is unchecked: every control in the table must be backed by a QAbstractButton.
    const std::string Caption = static_cast<QAbstractButton*>(Widget)->text().toStdString();
    const std::string Name =
        QAccessible::queryAccessibleInterface(Widget)->text(QAccessible::Name).toStdString();
    EXPECT_NE(Name.find(Caption), std::string::npos) << Name << " lacks " << Caption;
    EXPECT_NE(Name.find(Group), std::string::npos) << Name << " lacks " << Group;
    const QWidget* Panel = Widget->parentWidget();
    if (Panel != WidgetOf(*Form1)) {
      // This ties the table to the real layout. A panel named "Group 1" is lowered to "group 1",
      // which must occur in a name such as "Suspend, group 1"; the search is case-sensitive, hence
      // the lowering. Buttons placed directly on the form have no panel to name and skip this.
      EXPECT_NE(Name.find(Panel->accessibleName().toLower().toStdString()), std::string::npos)
          << Name << " does not say its panel";
    }
    Names.insert(Name);
  }
  // Twelve buttons must give twelve names. "Suspend" exists in both groups, so without the group
  // part the two would fall together and the count would drop.
  EXPECT_EQ(Names.size(), 12u);
}

// Qt keeps ownership of the interface it returns, so callers must not delete it.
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
  // Names are compared exactly, including the two leading spaces of the form's caption.
  for (const auto& [Control, Name, Role] : Named) {
    QAccessibleInterface* Accessible = AccessibleOf(*Control);
    // A failed ASSERT leaves the whole test, not just this row, because the next checks
    // dereference the pointer. The control's name in the message tells which row it was.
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
    // Qt gives a widget keyboard focus only while its window is active, so activation comes first.
    Widget->activateWindow();
    Widget->setFocus();
    QTest::keyClick(Widget, Qt::Key_Down);
    // The interface obtained before the key press is asked again, so it must report the current
    // item and not a copy taken when it was created.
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
  // One step up goes from item 0, "Стоп", to item 1, "100", which turns the timer on at 100 ms.
  // The step back to item 0 turns it off again.
  EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 1);
  EXPECT_TRUE(Form1->Timer1->Enabled());
  EXPECT_EQ(Form1->Timer1->Interval(), 100u);
  Actions->doAction(QAccessibleActionInterface::decreaseAction());
  EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 0);
  EXPECT_FALSE(Form1->Timer1->Enabled());
  // No step beyond the first item.
  Actions->doAction(QAccessibleActionInterface::decreaseAction());
  // The index stays at 0: it neither wraps round to the last item nor falls to -1, which would
  // mean no selection.
  EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 0);
}

TEST_F(AccessibleNamesTest, AnIntervalListSaysWhetherItsDropDownIsOpen) {
  QWidget* Widget = WidgetOf(*Form1->ComboBox1);
  QAccessibleInterface* Accessible = AccessibleOf(*Form1->ComboBox1);
  ASSERT_NE(Accessible, nullptr);
  // The state is fetched anew on each call, since a QAccessible::State is a snapshot. Expanded and
  // collapsed are separate one-bit flags, so both are checked: setting both, or neither, would be
  // wrong.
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
  // The popup may appear only after events are handled, and qWaitFor handles them while it waits.
  // Passing this check also ensures that the Escape below has a popup to go to.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() != nullptr; }, 5000));
  ExpectOpen(true, "after Alt+Down");
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == nullptr; }, 5000));
  ExpectOpen(false, "after Escape");
}

TEST_F(AccessibleNamesTest, AnIntervalListFindsOnlyItsOwnChildren) {
  QAccessibleInterface* Accessible = AccessibleOf(*Form1->ComboBox1);
  ASSERT_NE(Accessible, nullptr);
  // Each child must map back to the index it was fetched by, so child() and indexOfChild() have to
  // agree on one order.
  ASSERT_EQ(Accessible->childCount(), 2);
  for (int Index = 0; Index < Accessible->childCount(); ++Index) {
    EXPECT_EQ(Accessible->indexOfChild(Accessible->child(Index)), Index);
  }
  // The other list's drop-down is no child of this one.
  QAccessibleInterface* Other = AccessibleOf(*Form1->ComboBox2)->child(0);
  // Without this check a null pointer could yield the expected -1 and the test would prove
  // nothing.
  ASSERT_NE(Other, nullptr);
  // Children must be told apart by identity: a lookup going by kind or position would find the
  // other list's child at 0.
  EXPECT_EQ(Accessible->indexOfChild(Other), -1);
}

}  // namespace
