// Buttons, combo boxes, focus order and ownership, driven by real input.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <string>
#include <tuple>

#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "support/TestForm.h"

using Smt::WidgetAs;
using Smt::WidgetOf;

namespace {

using ButtonTest = TShownFormTest;

TEST_F(ButtonTest, MouseClickRaisesOnClickWithTheButtonAsSender) {
  auto* Button = Make<TButton>(Form, 10, 10, 80, 25);
  std::vector<TObject*> Senders;
  Button->OnClick = [&](TObject* Sender) { Senders.push_back(Sender); };
  QTest::mouseClick(WidgetOf(*Button), Qt::LeftButton);
  ASSERT_EQ(Senders.size(), 1u);
  EXPECT_EQ(Senders[0], Button);
}

class ButtonKeyTest : public TShownFormTest, public ::testing::WithParamInterface<Qt::Key> {};

TEST_P(ButtonKeyTest, KeyOnFocusedButtonRaisesOnClick) {
  auto* Button = Make<TButton>(Form, 10, 10, 80, 25);
  int Clicks = 0;
  Button->OnClick = [&](TObject*) { ++Clicks; };
  WidgetOf(*Button)->setFocus();
  ASSERT_TRUE(LoopUntil([&] { return WidgetOf(*Button)->hasFocus(); }));
  QTest::keyClick(WidgetOf(*Button), GetParam());
  EXPECT_EQ(Clicks, 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, ButtonKeyTest,
                         ::testing::Values(Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter));

TEST_F(ButtonTest, HandlerMayDestroyTheButtonThatRaisedIt) {
  auto* Button = Make<TButton>(Form, 10, 10, 80, 25);
  int Clicks = 0;
  Button->OnClick = [&](TObject* Sender) {
    ++Clicks;
    Sender->Destroy();
  };
  QTest::mouseClick(WidgetOf(*Button), Qt::LeftButton);
  FlushDeferredDeletes();
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Form->ControlCount(), 0);
}

// A button whose window must wait for its own click to end before it goes,
// alone or with the panel it stands in, says nothing more meanwhile: the
// handlers its signals would reach belong to controls that are gone.
class DeferredButtonTest : public TShownFormTest,
                           public ::testing::WithParamInterface<bool /* its panel goes */> {};

TEST_P(DeferredButtonTest, EmitsNoSignalUntilItGoes) {
  auto* Button = Make<TButton>(Form, 10, 10, 80, 25);
  TComponent* Victim = Button;
  if (GetParam()) {
    auto* Panel = Make<TPanel>(Form, 0, 0, 200, 100);
    Button->SetParent(Panel);
    Victim = Panel;
  }
  QPointer<QAbstractButton> Widget = qobject_cast<QAbstractButton*>(WidgetOf(*Button));
  ASSERT_NE(Widget, nullptr);
  QSignalSpy Clicked(Widget.data(), &QAbstractButton::clicked);
  int Clicks = 0;
  bool Deferred = false;
  Button->OnClick = [&](TObject*) {
    ++Clicks;
    Victim->Destroy();
    Deferred = Widget != nullptr;
    if (Deferred) {
      Widget->click();
    }
  };
  QTest::mouseClick(Widget.data(), Qt::LeftButton);
  ASSERT_TRUE(Deferred) << "the window went at once, inside its own click";
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Clicked.count(), 1) << "the second click was emitted";
  FlushDeferredDeletes();
  EXPECT_EQ(Widget, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Victims, DeferredButtonTest, ::testing::Bool(),
                         [](const auto& Info) { return Info.param ? "Panel" : "Button"; });

// The smallest rectangle holding every pixel of Area not of the colour Ground.
QRect InkWithin(const QImage& Shot, const QRect& Area, QRgb Ground) {
  QRect Ink;
  for (int Y = Area.top(); Y <= Area.bottom(); ++Y) {
    for (int X = Area.left(); X <= Area.right(); ++X) {
      if (Shot.pixel(X, Y) != Ground) {
        Ink |= QRect(X, Y, 1, 1);
      }
    }
  }
  return Ink;
}

// Where a label's text stands in a box larger than the text: at the top, and
// to the left, the middle or the right as its alignment says.
struct TAlignmentCase {
  TAlignment Alignment;
  int Column;  // 0 left, 1 middle, 2 right: the third of the box the ink is in
};

class LabelAlignmentTest : public TShownFormTest,
                           public ::testing::WithParamInterface<TAlignmentCase> {};

TEST_P(LabelAlignmentTest, TextStandsAtTheTopOnTheAlignedSide) {
  constexpr int Width = 300, Height = 60;
  auto* Label = Make<TLabel>(Form, 10, 10, 0, 0);
  Label->SetAutoSize(false);
  Label->SetBounds(10, 10, Width, Height);
  Label->SetAlignment(GetParam().Alignment);
  Label->SetCaption("WWW");
  const QImage Shot = WidgetOf(*Label)->grab().toImage();
  ASSERT_EQ(Shot.size(), QSize(Width, Height) * Shot.devicePixelRatio());
  const QRect Ink = InkWithin(Shot, Shot.rect(), Shot.pixel(Shot.width() - 1, Shot.height() - 1));
  ASSERT_FALSE(Ink.isEmpty()) << "the caption drew nothing";
  EXPECT_LT(Ink.bottom(), Shot.height() / 2) << "the text is not at the top";
  const int Third = Shot.width() / 3;
  EXPECT_EQ(Ink.left() / Third, GetParam().Column);
  EXPECT_EQ(Ink.right() / Third, GetParam().Column);
}

INSTANTIATE_TEST_SUITE_P(Alignments, LabelAlignmentTest,
                         ::testing::Values(TAlignmentCase{taLeftJustify, 0},
                                           TAlignmentCase{taCenter, 1},
                                           TAlignmentCase{taRightJustify, 2}));

using PanelTest = TShownFormTest;

// A raised frame one pixel wide round a plain inside, and the caption, if any,
// in the middle of it.
TEST_F(PanelTest, OnePixelRaisedFrameAndTheCaptionInTheMiddle) {
  constexpr int Width = 240, Height = 90;
  auto* Panel = Make<TPanel>(Form, 10, 10, Width, Height);
  const auto Shot = [&] { return WidgetOf(*Panel)->grab().toImage(); };
  QImage Plain = Shot();
  ASSERT_EQ(Plain.size(), QSize(Width, Height) * Plain.devicePixelRatio());
  const QRgb Inside = Plain.pixel(Plain.width() / 2, Plain.height() / 2);
  const int Y = Plain.height() / 2, X = Plain.width() / 2;
  EXPECT_NE(Plain.pixel(0, Y), Inside) << "no frame on the left";
  EXPECT_NE(Plain.pixel(Plain.width() - 1, Y), Inside) << "no frame on the right";
  EXPECT_NE(Plain.pixel(X, 0), Inside) << "no frame at the top";
  EXPECT_NE(Plain.pixel(X, Plain.height() - 1), Inside) << "no frame at the bottom";
  EXPECT_NE(Plain.pixel(0, Y), Plain.pixel(Plain.width() - 1, Y)) << "the frame is not raised";
  const QRect Within = Plain.rect().adjusted(1, 1, -1, -1);
  EXPECT_TRUE(InkWithin(Plain, Within, Inside).isEmpty()) << "more than the frame is drawn";

  Panel->SetCaption("WWW");
  const QImage Captioned = Shot();
  const QRect Ink = InkWithin(Captioned, Within, Inside);
  ASSERT_FALSE(Ink.isEmpty()) << "the caption drew nothing";
  EXPECT_NEAR(Ink.center().x(), X, 2);
  EXPECT_NEAR(Ink.center().y(), Y, 2);
}

class ComboBoxTest : public TShownFormTest {
 protected:
  void SetUp() override {
    TShownFormTest::SetUp();
    Combo = Make<TComboBox>(Form, 10, 10, 90, 21);
    for (const char* Item : {"Стоп", "100", "500", "1000"}) {
      Combo->Items()->Add(Item);
    }
    Combo->SetItemIndex(0);
    Combo->OnClick = [this](TObject*) { Chosen.push_back(Combo->ItemIndex()); };
  }

  QComboBox* Box() const { return WidgetAs<QComboBox>(*Combo); }

  void Focus() {
    Box()->setFocus();
    ASSERT_TRUE(LoopUntil([&] { return Box()->hasFocus(); }));
  }

  TComboBox* Combo = nullptr;
  std::vector<int> Chosen;  // ItemIndex as each OnClick saw it
};

TEST_F(ComboBoxTest, ItemsAddedFromTheProgramChooseNothing) {
  auto* Fresh = Make<TComboBox>(Form, 10, 40, 90, 21);
  for (const char* Item : {"a", "b"}) {
    Fresh->Items()->Add(Item);
    EXPECT_EQ(Fresh->ItemIndex(), -1) << "after adding " << Item;
    EXPECT_EQ(Fresh->Text(), "") << "after adding " << Item;
  }
  EXPECT_EQ(Fresh->Items()->Count(), 2);
}

TEST_F(ComboBoxTest, ItemsAddedFromTheProgramKeepTheItemChosen) {
  Combo->Items()->Add("2000");
  EXPECT_EQ(Combo->ItemIndex(), 0);
  EXPECT_EQ(Combo->Text(), "Стоп");
  EXPECT_EQ(Combo->Items()->Count(), 5);
}

// A list standing on a panel that is freed, while its owner keeps it, has
// lost its window with the panel's: it reads as having no item chosen.
TEST_F(ComboBoxTest, AListWhoseWindowWentWithItsPanelHasNothingChosen) {
  auto* Panel = Make<TPanel>(Form, 10, 100, 200, 100);
  auto* Orphan = new TComboBox(Form);
  Orphan->SetParent(Panel);
  Orphan->Items()->Add("a");
  Orphan->SetItemIndex(0);
  ASSERT_EQ(Orphan->ItemIndex(), 0);
  Panel->Destroy();
  FlushDeferredDeletes();
  EXPECT_EQ(Orphan->ItemIndex(), -1);
}

TEST_F(ComboBoxTest, WritingItemIndexShowsTheItemWithoutOnClick) {
  Combo->SetItemIndex(3);
  EXPECT_EQ(Combo->ItemIndex(), 3);
  EXPECT_EQ(Combo->Text(), "1000");
  Combo->SetItemIndex(0);
  EXPECT_EQ(Combo->Text(), "Стоп");
  QCoreApplication::processEvents();
  EXPECT_TRUE(Chosen.empty());
}

TEST_F(ComboBoxTest, KeyboardChoiceRaisesOnClickWithTheChosenIndex) {
  Focus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(Chosen, (std::vector<int>{1, 2}));
  EXPECT_EQ(Combo->Text(), "500");
}

TEST_F(ComboBoxTest, DropDownChoiceRaisesOnClickWithTheChosenIndex) {
  Box()->showPopup();
  QAbstractItemView* View = Box()->view();
  ASSERT_TRUE(LoopUntil([&] { return View->isVisible(); }));
  const QRect Item = View->visualRect(View->model()->index(3, 0));
  // The list ignores a release that comes too soon after it opened, as the
  // end of the press that opened it.
  QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, Item.center(),
                    QApplication::doubleClickInterval() + 50);
  ASSERT_TRUE(LoopUntil([&] { return !Chosen.empty(); }));
  EXPECT_EQ(Chosen, (std::vector<int>{3}));
  EXPECT_EQ(Combo->ItemIndex(), 3);
}

TEST_F(ComboBoxTest, ChoosingTheSameItemAgainRaisesOnClickAgain) {
  Box()->showPopup();
  QAbstractItemView* View = Box()->view();
  ASSERT_TRUE(LoopUntil([&] { return View->isVisible(); }));
  QTest::keyClick(View, Qt::Key_Return);
  ASSERT_TRUE(LoopUntil([&] { return !Chosen.empty(); }));
  EXPECT_EQ(Chosen, (std::vector<int>{0}));
}

// The ways a user chooses an item, each with real input.
enum class TChoice { ArrowKey, DropDownClick, DropDownReturn };
// What the handler of the choice destroys.
enum class TVictim { TheList, ThePanelItStandsIn };

class ComboBoxChoiceTest : public ComboBoxTest,
                           public ::testing::WithParamInterface<std::tuple<TChoice, TVictim>> {
 protected:
  // The key's release goes where a real one would: to the widget that has
  // the focus when it comes.
  static void PressKey(QWidget* Target, Qt::Key Key) {
    QTest::keyPress(Target, Key);
    QTest::keyRelease(QApplication::focusWidget(), Key);
  }

  void Choose() {
    const TChoice Way = std::get<0>(GetParam());
    if (Way == TChoice::ArrowKey) {
      Focus();
      PressKey(QApplication::focusWidget(), Qt::Key_Down);
      return;
    }
    Box()->showPopup();
    QAbstractItemView* View = Box()->view();
    ASSERT_TRUE(LoopUntil([&] { return View->isVisible(); }));
    if (Way == TChoice::DropDownReturn) {
      PressKey(View, Qt::Key_Return);
    } else {
      const QRect Item = View->visualRect(View->model()->index(2, 0));
      QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, Item.center(),
                        QApplication::doubleClickInterval() + 50);
    }
  }
};

std::string ChoiceName(const std::tuple<TChoice, TVictim>& Case) {
  static const char* const Ways[] = {"ArrowKey", "DropDownClick", "DropDownReturn"};
  static const char* const Victims[] = {"List", "Panel"};
  return std::string(Ways[static_cast<int>(std::get<0>(Case))]) +
         Victims[static_cast<int>(std::get<1>(Case))];
}

TEST_P(ComboBoxChoiceTest, HandlerMayDestroyTheListThatRaisedItOrItsPanel) {
  TComponent* Victim = Combo;
  if (std::get<1>(GetParam()) == TVictim::ThePanelItStandsIn) {
    // The list stays owned by the form, as a design makes it, so the panel's
    // widget still holds the list's when the panel goes.
    auto* Panel = Make<TPanel>(Form, 0, 0, 200, 100);
    Combo->SetParent(Panel);
    Victim = Panel;
  }
  QPointer<QWidget> Widget = WidgetOf(*Combo);
  int Clicks = 0;
  Combo->OnClick = [&](TObject*) {
    ++Clicks;
    Victim->Destroy();
  };
  Choose();
  ASSERT_TRUE(LoopUntil([&] { return Clicks > 0; }));
  FlushDeferredDeletes();
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Widget, nullptr);
  EXPECT_EQ(Form->ControlCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ComboBoxChoiceTest,
    ::testing::Combine(::testing::Values(TChoice::ArrowKey, TChoice::DropDownClick,
                                         TChoice::DropDownReturn),
                       ::testing::Values(TVictim::TheList, TVictim::ThePanelItStandsIn)),
    [](const auto& Info) { return ChoiceName(Info.param); });

TEST_F(ComboBoxTest, EditingTheTextLeavesNoItemChosenWithoutOnClick) {
  Focus();
  QLineEdit* Edit = Box()->lineEdit();
  Edit->selectAll();
  QTest::keyClicks(Edit, "12");
  EXPECT_EQ(Combo->ItemIndex(), -1);
  EXPECT_TRUE(Chosen.empty());
  Combo->SetItemIndex(2);
  EXPECT_EQ(Combo->ItemIndex(), 2);
  EXPECT_EQ(Combo->Text(), "500");
}

using ShownFormTest = TShownFormTest;

// Pasting is where long text comes from; the toolkit's own default would
// cut it at 32,767 characters.
TEST_F(ShownFormTest, EditsAndListFieldsTakeTextOfAnyLength) {
  auto* Edit = Make<TEdit>(Form, 10, 10, 90, 21);
  auto* Combo = Make<TComboBox>(Form, 10, 40, 90, 21);
  const QString Long(100000, QChar('x'));
  for (QLineEdit* Field : {WidgetAs<QLineEdit>(*Edit), WidgetAs<QComboBox>(*Combo)->lineEdit()}) {
    Field->setFocus();
    Field->insert(Long);
  }
  EXPECT_EQ(Edit->Text().size(), 100000u);
  EXPECT_EQ(Combo->Text().size(), 100000u);
}

// Info writes the ids again each time; a user who has selected one to copy
// keeps the selection while the id is the same.
TEST_F(ShownFormTest, WritingTheTextAnEditShowsKeepsTheUsersSelection) {
  auto* Edit = Make<TEdit>(Form, 10, 10, 90, 21);
  auto* Field = WidgetAs<QLineEdit>(*Edit);
  Edit->SetText("4242");
  Field->setFocus();
  ASSERT_TRUE(LoopUntil([&] { return Field->hasFocus(); }));
  QTest::keyClick(Field, Qt::Key_End);
  QTest::keyClick(Field, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(Field, Qt::Key_Left, Qt::ShiftModifier);
  ASSERT_EQ(Field->selectedText().toStdString(), "42");

  Edit->SetText("4242");
  EXPECT_EQ(Field->selectedText().toStdString(), "42");
  Edit->SetText("4243");
  EXPECT_EQ(Edit->Text(), "4243");
}

using FocusOrderTest = TShownFormTest;

TEST_F(FocusOrderTest, TabFollowsTabOrderWithinEachParentAndPanelsHoldTheirPlace) {
  auto* Memo = Make<TMemo>(Form, 300, 10, 150, 100);
  auto* First = Make<TEdit>(Form, 10, 10, 80, 21);
  auto* Panel = Make<TPanel>(Form, 10, 40, 250, 150);
  auto* Caption = Make<TLabel>(Panel, 5, 5, 60, 13);
  Caption->SetCaption("label");
  auto* Later = Make<TButton>(Panel, 10, 30, 80, 25);
  auto* Sooner = Make<TButton>(Panel, 10, 60, 80, 25);
  auto* Last = Make<TButton>(Form, 300, 200, 80, 25);
  Memo->SetTabOrder(2);
  First->SetTabOrder(0);
  Sooner->SetTabOrder(0);
  EXPECT_EQ(Caption->TabOrder(), -1);
  EXPECT_EQ(Panel->TabOrder(), 1);
  EXPECT_EQ(Last->TabOrder(), 3);

  // Made while the window runs, inside the panel: reached at the panel's place.
  auto* RunTime = new TEdit(Panel);
  RunTime->SetParent(Panel);
  RunTime->SetBounds(120, 30, 100, 24);

  const std::vector<TControl*> Expected{First, Sooner, Later, RunTime, Memo, Last, First};
  WidgetOf(*First)->setFocus();
  ASSERT_TRUE(LoopUntil([&] { return WidgetOf(*First)->hasFocus(); }));
  for (std::size_t I = 1; I < Expected.size(); ++I) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), WidgetOf(*Expected[I])) << "after Tab " << I;
  }
}

using OwnershipTest = TShownFormTest;

class TProbeEdit : public TEdit {
 public:
  TProbeEdit(TComponent* Owner, bool& Gone) : TEdit(Owner), FGone(Gone) {}
  ~TProbeEdit() override { FGone = true; }

 private:
  bool& FGone;
};

TEST_F(OwnershipTest, DestroyingAPanelDestroysTheControlsItOwns) {
  auto* Panel = Make<TPanel>(Form, 10, 10, 200, 100);
  bool Gone = false;
  auto* Edit = new TProbeEdit(Panel, Gone);
  Edit->SetParent(Panel);
  ASSERT_EQ(Form->ComponentCount(), 1);
  Panel->Destroy();
  EXPECT_TRUE(Gone);
  EXPECT_EQ(Form->ComponentCount(), 0);
  EXPECT_EQ(Form->ControlCount(), 0);
}

TEST_F(OwnershipTest, ADestroyedControlLeavesItsOwnerAndParentAtOnce) {
  auto* Panel = Make<TPanel>(Form, 10, 10, 200, 100);
  auto* Edit = new TEdit(Form);
  Edit->SetParent(Panel);
  ASSERT_EQ(Form->ComponentCount(), 2);
  ASSERT_EQ(Panel->ControlCount(), 1);
  Edit->Destroy();
  EXPECT_EQ(Form->ComponentCount(), 1);
  EXPECT_EQ(Panel->ControlCount(), 0);
}

// Taken off a panel, a control keeps its window when the panel goes, and can
// stand on the form again and take typing there.
TEST_F(OwnershipTest, AControlTakenOffAPanelKeepsItsWindowWhenThePanelGoes) {
  auto* Panel = Make<TPanel>(Form, 10, 10, 200, 100);
  auto* Edit = new TEdit(Form);
  Edit->SetParent(Panel);
  Edit->SetBounds(5, 5, 100, 24);
  Edit->SetParent(nullptr);
  EXPECT_EQ(Edit->TabOrder(), -1) << "a control without a parent is in no tab order";
  Panel->Destroy();
  FlushDeferredDeletes();

  Edit->SetParent(Form);
  QWidget* Widget = WidgetOf(*Edit);
  ASSERT_NE(Widget, nullptr) << "the panel took the edit's window with it";
  ASSERT_TRUE(LoopUntil([&] { return Widget->isVisible(); }));
  Widget->setFocus();
  ASSERT_TRUE(LoopUntil([&] { return Widget->hasFocus(); }));
  QTest::keyClicks(Widget, "17");
  EXPECT_EQ(Edit->Text(), "17");
  EXPECT_EQ(Edit->TabOrder(), 0);
}

TEST_F(OwnershipTest, NamesAreUniqueAmongAnOwnersComponents) {
  auto* A = new TEdit(Form);
  auto* B = new TEdit(Form);
  A->SetName("Ed1");
  EXPECT_THROW(B->SetName("Ed1"), Exception);
  EXPECT_EQ(Form->FindComponent("Ed1"), A);
}

// A line list of three lines, a memo's or a combo box's: an index outside it
// is an error naming the index, and nothing is read past either end.
enum class TListOwner { Memo, ComboBox };

class ListIndexTest : public TShownFormTest,
                      public ::testing::WithParamInterface<std::tuple<TListOwner, int>> {
 protected:
  TStrings* ThreeLines() {
    TStrings* Lines = std::get<0>(GetParam()) == TListOwner::Memo
                          ? Make<TMemo>(Form, 10, 10, 200, 100)->Lines()
                          : Make<TComboBox>(Form, 10, 10, 90, 21)->Items();
    for (const char* Line : {"a", "b", "c"}) {
      Lines->Add(Line);
    }
    return Lines;
  }
};

TEST_P(ListIndexTest, OutsideTheListIsAnErrorNamingTheIndex) {
  TStrings* Lines = ThreeLines();
  const int Index = std::get<1>(GetParam());
  try {
    Lines->Strings(Index);
    FAIL() << "no error for index " << Index;
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "List index out of bounds (" + std::to_string(Index) + ")");
  }
  EXPECT_EQ(Lines->Strings(0), "a");
  EXPECT_EQ(Lines->Strings(2), "c");
}

INSTANTIATE_TEST_SUITE_P(Indices, ListIndexTest,
                         ::testing::Combine(::testing::Values(TListOwner::Memo,
                                                              TListOwner::ComboBox),
                                            ::testing::Values(-1, 3, 1000)));

}  // namespace
