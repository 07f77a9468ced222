// Reading a memo while lines arrive: the view, the selection and the caret
// stay where the user put them, and the view follows only from the bottom.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>
#include <string>
#include <string_view>

#include "MemoWidget.h"
#include "StdCtrls.h"
#include "support/TestForm.h"

using Smt::WidgetAs;

namespace {

class MemoViewTest : public TShownFormTest {
 protected:
  void SetUp() override {
    TShownFormTest::SetUp();
    Memo = Make<TMemo>(Form, 10, 10, 233, 200);
    Memo->SetScrollBars(ssVertical);
    Add(200);
    Edit()->setFocus();
    ASSERT_TRUE(LoopUntil([&] { return Edit()->hasFocus(); }));
  }
  Smt::TMemoWidget* Edit() const { return WidgetAs<Smt::TMemoWidget>(*Memo); }
  QScrollBar* Bar() const { return Edit()->verticalScrollBar(); }

  // Lines arrive and the loop comes round.
  void Add(int Count) {
    for (int I = 0; I < Count; ++I) {
      Memo->Lines()->Add("line " + std::to_string(Next++));
    }
    QCoreApplication::processEvents();
  }
  // The line shown at the top, or at the bottom, of the view.
  int TopLine() const { return Edit()->PosAt(QPoint(4, 4)).Line; }
  int BottomLine() const { return Edit()->PosAt(QPoint(4, Edit()->viewport()->height() - 4)).Line; }
  // The selection as the user sees it: its rows' text, a line feed between.
  QString SelectedText() const {
    QStringList Rows;
    for (std::string_view Row : Edit()->Text().Selected()) {
      Rows << QString::fromUtf8(Row.data(), static_cast<qsizetype>(Row.size()));
    }
    return Rows.join(u'\n');
  }
  void Wheel(int Notches) {
    QWidget* Port = Edit()->viewport();
    const QPointF At(Port->width() / 2.0, Port->height() / 2.0);
    QWheelEvent Event(At, Port->mapToGlobal(At), QPoint(), QPoint(0, 120 * Notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Port, &Event);
  }
  QString Copy() {
    QApplication::clipboard()->clear();
    QTest::keyClick(Edit(), Qt::Key_C, Qt::ControlModifier);
    return QApplication::clipboard()->text();
  }
  QString ListText(int From, int To) const {
    QStringList Lines;
    for (int I = From; I < To; ++I) {
      Lines << QString::fromStdString(Memo->Lines()->Strings(I));
    }
    return Lines.join(u'\n');
  }

  TMemo* Memo = nullptr;
  int Next = 0;
};

TEST_F(MemoViewTest, AtTheBottomTheViewFollowsNewLines) {
  ASSERT_EQ(Bar()->value(), Bar()->maximum());
  for (int Round = 0; Round < 5; ++Round) {
    Add(7);
    EXPECT_EQ(Bar()->value(), Bar()->maximum());
    // Line numbers start at 0: after the first round there are 207 lines and the last is 206.
    EXPECT_EQ(BottomLine(), Next - 1);
  }
}

// Up by the wheel, or a page up by a click on the scroll bar's track.
TEST_F(MemoViewTest, ScrolledUpTheViewStaysOnItsLine) {
  for (bool ByWheel : {true, false}) {
    SCOPED_TRACE(ByWheel ? "wheel" : "scroll bar");
    // Each pass has to start at the bottom; the second gets there by the Ctrl+End of the first.
    Add(1);
    ASSERT_EQ(Bar()->value(), Bar()->maximum());
    if (ByWheel) {
      Wheel(5);
    } else {
      QTest::mouseClick(Bar(), Qt::LeftButton, Qt::NoModifier, QPoint(Bar()->width() / 2, 30));
    }
    QCoreApplication::processEvents();
    ASSERT_LT(Bar()->value(), Bar()->maximum());
    const int Top = TopLine();
    const int Value = Bar()->value();
    for (int Round = 0; Round < 5; ++Round) {
      Add(20);
      EXPECT_EQ(TopLine(), Top);
      // The maximum grows with each round, so an unchanged value means the bar did not follow it.
      EXPECT_EQ(Bar()->value(), Value);
    }
    // Back at the bottom it follows again.
    QTest::keyClick(Edit(), Qt::Key_End, Qt::ControlModifier);
    Add(3);
    EXPECT_EQ(BottomLine(), Next - 1);
  }
}

TEST_F(MemoViewTest, AMouseSelectionSurvivesArrivingLinesAndCopiesExactly) {
  Wheel(3);
  QCoreApplication::processEvents();
  const int Top = TopLine();
  QWidget* Port = Edit()->viewport();
  const QRect First = Edit()->CaretRect({Top + 1, 0});
  const QRect Last = Edit()->CaretRect({Top + 4, 0});
  QTest::mousePress(Port, Qt::LeftButton, Qt::NoModifier, First.center() + QPoint(1, 0));
  QTest::mouseMove(Port, Last.center() + QPoint(30, 0));
  Add(10);  // while the button is held
  QTest::mouseMove(Port, Last.center() + QPoint(40, 0));
  QTest::mouseRelease(Port, Qt::LeftButton, Qt::NoModifier, Last.center() + QPoint(40, 0));
  const QString Selected = SelectedText();
  ASSERT_GE(Selected.count(u'\n'), 2) << Selected.toStdString();
  for (int Round = 0; Round < 5; ++Round) {
    Add(20);
    EXPECT_EQ(SelectedText(), Selected);
    EXPECT_EQ(TopLine(), Top);
  }
  const QString Copied = Copy();
  EXPECT_EQ(Copied, Selected);
  EXPECT_TRUE(ListText(0, Next).contains(Copied));
  EXPECT_TRUE(Copied.contains(QString::fromStdString("\nline " + std::to_string(Top + 3) + "\n")));
}

// Lines not yet on the screen are in the copy too.
TEST_F(MemoViewTest, SelectAllAndCopyGiveTheWholeList) {
  for (int Round = 0; Round < 5; ++Round) {
    for (int I = 0; I < 3; ++I) {
      // Added without the processEvents() of Add(), so Ctrl+A comes before the loop has been run
      // for these lines.
      Memo->Lines()->Add("line " + std::to_string(Next++));
    }
    QTest::keyClick(Edit(), Qt::Key_A, Qt::ControlModifier);
    const QString Copied = Copy();
    EXPECT_EQ(Copied, ListText(0, Next));
    Add(4);
    EXPECT_EQ(Copy(), Copied);  // the selection stays as it was made
  }
}

TEST_F(MemoViewTest, TheCaretStaysWhereTheUserPutItAndTypingGoesThere) {
  Wheel(2);
  QCoreApplication::processEvents();
  const int Line = TopLine() + 2;
  const QRect At = Edit()->CaretRect({Line, 0});
  QTest::mouseClick(Edit()->viewport(), Qt::LeftButton, Qt::NoModifier, At.center());
  QTest::keyClick(Edit(), Qt::Key_End);
  const Smt::TMemoPos Caret = Edit()->Text().Caret();
  ASSERT_EQ(Caret.Line, Line);
  Add(30);
  EXPECT_EQ(Edit()->Text().Caret().Line, Caret.Line);
  EXPECT_EQ(Edit()->Text().Caret().Offset, Caret.Offset);
  EXPECT_FALSE(Edit()->Text().HasSelection());
  QTest::keyClicks(Edit(), "!");
  EXPECT_EQ(Memo->Lines()->Strings(Line), "line " + std::to_string(Line) + "!");
  EXPECT_EQ(Memo->Lines()->Count(), Next);

  // A caret at the very end stays there too; lines still go after it.
  QTest::keyClick(Edit(), Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(Edit(), "?");
  Add(2);
  QTest::keyClicks(Edit(), "#");
  EXPECT_EQ(Memo->Lines()->Strings(Next - 3), "line " + std::to_string(Next - 3) + "?#");
  EXPECT_EQ(Memo->Lines()->Strings(Next - 1), "line " + std::to_string(Next - 1));
}

// A drag past the top of the list scrolls it a row at a time, and selects
// up to the row the pointer is on: the row's height above the view is the
// row above the new top.
TEST_F(MemoViewTest, ADragAboveTheViewSelectsUpToTheRowAboveIt) {
  Edit()->Select({100, 0}, {100, 0});
  Bar()->setValue(100);
  ASSERT_EQ(Edit()->TopLine(), 100);
  QWidget* Port = Edit()->viewport();
  const int Height = Edit()->CaretRect().height();
  const QPoint From = Edit()->CaretRect({102, 2}).center();
  // The margin above the first row shown is that row's.
  QTest::mouseClick(Port, Qt::LeftButton, {}, QPoint(From.x(), 1));
  EXPECT_EQ(Edit()->Text().Caret().Line, 100);
  for (const int Above : {1, Height}) {
    const Smt::TMemoPos Caret = Edit()->Text().Caret();
    Edit()->Select(Caret, Caret);
    QTest::mousePress(Port, Qt::LeftButton, {}, From);
    const int Top = Edit()->TopLine();
    const QPoint To(From.x(), -Above);
    QTest::mouseMove(Port, To);
    EXPECT_EQ(Edit()->TopLine(), Top - 1) << Above << " pixels above";
    EXPECT_EQ(Edit()->Text().Caret().Line, Top - 2) << Above << " pixels above";
    QTest::mouseRelease(Port, Qt::LeftButton, {}, To);
  }
}

// The caret stands where the characters before it end, to the nearest
// pixel, as they are measured here one by one without kerning.
TEST_F(MemoViewTest, TheCaretStandsWhereTheCharactersBeforeItEnd) {
  Memo->Clear();
  const std::string Line = "Wavy AV typeface, fi 0123 \u0416\u0436 mix";
  Memo->Lines()->Add(Line);
  QCoreApplication::processEvents();
  QFont Font = Edit()->font();
  Font.setKerning(false);
  const QFontMetricsF Metrics(Font);
  const QString Text = QString::fromStdString(Line);
  const int Start = Edit()->CaretRect({0, 0}).left();
  qreal Width = 0;
  for (qsizetype Char = 0; Char < Text.size(); ++Char) {
    Width += Metrics.horizontalAdvance(Text[Char]);
    const std::size_t Offset = Text.left(Char + 1).toUtf8().size();
    const int Caret = Edit()->CaretRect({0, Offset}).left() - Start;
    EXPECT_LE(std::abs(Caret - Width), 0.5 + 1.0 / 64) << "after " << Char + 1 << " characters";
  }
}

// The caret blinks while the memo has the focus.
TEST_F(MemoViewTest, TheCaretBlinks) {
  const int Flash = QApplication::cursorFlashTime();
  QApplication::setCursorFlashTime(200);
  Edit()->clearFocus();
  Edit()->setFocus();
  ASSERT_TRUE(LoopUntil([&] { return Edit()->hasFocus(); }));
  // After the line's last character, where no glyph is.
  const std::size_t End = Edit()->Text().Row(0).size();
  Edit()->Select({0, End}, {0, End});
  const QRect Caret = Edit()->CaretRect();
  const auto Shown = [&] {
    const QImage Image = Edit()->viewport()->grab().toImage();
    return Image.pixelColor(Caret.left(), Caret.center().y()).lightness() < 128;
  };
  bool On = false;
  bool Off = false;
  EXPECT_TRUE(LoopUntil([&] {
    (Shown() ? On : Off) = true;
    return On && Off;
  })) << "shown "
      << On << ", hidden " << Off;
  QApplication::setCursorFlashTime(Flash);
}

// Held above the view, a drag that selects goes on scrolling and selecting
// a row at a time, and stops when the button is let go.
TEST_F(MemoViewTest, ADragHeldAboveTheViewGoesOnSelecting) {
  Edit()->Select({100, 0}, {100, 0});
  Bar()->setValue(100);
  QWidget* Port = Edit()->viewport();
  const QPoint From = Edit()->CaretRect({102, 2}).center();
  QTest::mousePress(Port, Qt::LeftButton, {}, From);
  const QPoint Above(From.x(), -3);
  QTest::mouseMove(Port, Above);
  ASSERT_TRUE(LoopUntil([&] { return Edit()->TopLine() <= 90; })) << Edit()->TopLine();
  QTest::mouseRelease(Port, Qt::LeftButton, {}, Above);
  const int Top = Edit()->TopLine();
  EXPECT_EQ(Edit()->Text().Caret().Line, Top - 1);
  EXPECT_EQ(Edit()->Text().Anchor(), (Smt::TMemoPos{102, 2}));
  QTest::qWait(300);
  EXPECT_EQ(Edit()->TopLine(), Top) << "it stopped with the button";
}

// Without word wrap a sideways wheel, or the wheel with Alt, scrolls the
// list sideways: three rows' height a notch, back to where it began.
TEST_F(MemoViewTest, ASidewaysWheelScrollsALongLineSideways) {
  Memo->SetWordWrap(false);
  Memo->SetScrollBars(ssBoth);
  Memo->Lines()->Add(std::string(2000, 'w'));
  QCoreApplication::processEvents();
  QScrollBar* Across = Edit()->horizontalScrollBar();
  ASSERT_GT(Across->maximum(), 0);
  ASSERT_EQ(Across->value(), 0);
  const int Notch = 3 * Edit()->CaretRect().height();
  QWidget* Port = Edit()->viewport();
  const QPointF At(Port->width() / 2.0, Port->height() / 2.0);
  const auto Turn = [&](QPoint Delta, Qt::KeyboardModifiers Modifiers) {
    QWheelEvent Event(At, Port->mapToGlobal(At), QPoint(), Delta, Qt::NoButton, Modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(Port, &Event);
  };
  const int Top = Edit()->TopLine();
  Turn(QPoint(-120, 0), Qt::NoModifier);
  EXPECT_EQ(Across->value(), Notch) << "to the right";
  Turn(QPoint(0, -240), Qt::AltModifier);
  EXPECT_EQ(Across->value(), 3 * Notch) << "to the right with Alt";
  Turn(QPoint(360, 0), Qt::NoModifier);
  EXPECT_EQ(Across->value(), 0) << "back to the left";
  EXPECT_EQ(Edit()->TopLine(), Top) << "and never down";
}

// Page Down and Page Up move the caret and the view by a page less a row,
// so that the row that was last in sight is first.
TEST_F(MemoViewTest, PageKeysMoveAPageLessARow) {
  QTest::keyClick(Edit(), Qt::Key_Home, Qt::ControlModifier);
  ASSERT_EQ(Edit()->TopLine(), 0);
  const int Page = Edit()->VisibleRows() - 1;
  ASSERT_GT(Page, 2);
  QTest::keyClick(Edit(), Qt::Key_PageDown);
  EXPECT_EQ(Edit()->Text().Caret().Line, Page);
  EXPECT_EQ(Edit()->TopLine(), Page);
  QTest::keyClick(Edit(), Qt::Key_PageDown, Qt::ShiftModifier);
  EXPECT_EQ(Edit()->Text().Caret().Line, 2 * Page);
  EXPECT_EQ(Edit()->Text().Anchor(), (Smt::TMemoPos{Page, 0})) << "Shift extends";
  QTest::keyClick(Edit(), Qt::Key_PageUp);
  EXPECT_EQ(Edit()->Text().Caret().Line, Page);
  EXPECT_EQ(Edit()->TopLine(), Page);
}

// While the memo has the focus, its keys are its own: a shortcut of the
// window on the same keys waits until the focus is elsewhere.
TEST_F(MemoViewTest, ItsKeysWinOverTheWindowsShortcuts) {
  QWidget* Window = Edit()->window();
  int Fired = 0;
  for (const QKeySequence& Keys : {QKeySequence(Qt::Key_Q), QKeySequence(QKeySequence::Copy),
                                   QKeySequence(Qt::CTRL | Qt::Key_Right)}) {
    auto* Action = new QAction(Window);
    Action->setShortcut(Keys);
    Action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(Action, &QAction::triggered, [&Fired] { ++Fired; });
    Window->addAction(Action);
  }
  QTest::keyClick(Edit(), Qt::Key_Home, Qt::ControlModifier);
  QWindow* Handle = Window->windowHandle();
  QTest::keyClick(Handle, Qt::Key_Q);
  QTest::keyClick(Handle, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(Handle, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(Fired, 0);
  EXPECT_EQ(Memo->Lines()->Strings(0), "qline 0") << "typed into the memo";
  // Once the memo gives up the focus, the window's shortcut runs.
  Edit()->clearFocus();
  ASSERT_TRUE(LoopUntil([&] { return !Edit()->hasFocus(); }));
  QTest::keyClick(Handle, Qt::Key_Q);
  EXPECT_EQ(Fired, 1);
}

// What the screen shows once lines have arrived is what a whole fresh
// drawing of the list shows: the view scrolls the rows it has drawn and
// draws only the new, and that must leave nothing stale.
TEST_F(MemoViewTest, WhatTheScreenShowsAfterNewLinesIsAFreshDrawing) {
  Memo->SetBounds(10, 10, 180, 200);  // narrow: some lines wrap
  Edit()->clearFocus();               // no caret blinking between the two
  ASSERT_TRUE(LoopUntil([&] { return !Edit()->hasFocus(); }));
  QWidget* Port = Edit()->viewport();
  const auto OnScreen = [&] {
    QWidget* Window = Port->window();
    const QPoint At = Port->mapTo(Window, QPoint(0, 0));
    const QImage Screen = Window->screen()->grabWindow(Window->winId()).toImage();
    return Screen.copy(QRect(At, Port->size())).convertToFormat(QImage::Format_RGB32);
  };
  const auto Fresh = [&] { return Port->grab().toImage().convertToFormat(QImage::Format_RGB32); };
  // Once the loop has come round: the lines shown, what they changed drawn.
  const auto ShownOnce = [] {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  };
  // Fewer lines than the view holds: each new one below the last, the view
  // where it is; then more than it holds, the view following them.
  Memo->Clear();
  for (int Round = 0; Round < 6; ++Round) {
    for (int I = 0; I <= 2 * Round; ++I) {
      Memo->Lines()->Add(Round % 2 == 0
                             ? "short " + std::to_string(Next++)
                             : std::string(60, 'w') + " wrapped " + std::to_string(Next++));
    }
    ShownOnce();
    ASSERT_TRUE(OnScreen() == Fresh()) << "round " << Round;
  }
  // Scrolled up, new lines below the view leave it as it is.
  Bar()->setValue(Bar()->value() - 20);
  ShownOnce();
  ASSERT_TRUE(OnScreen() == Fresh());
  Add(5);
  ShownOnce();
  EXPECT_TRUE(OnScreen() == Fresh());
}

}  // namespace
