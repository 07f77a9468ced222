// The memo's edit menu, opened by the right button: the desktop's entries,
// greyed where they have nothing to act on, each doing what its key does.
// The menu key, which the offscreen platform has not, is tested on an X
// server (e2e_menu).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <QWindow>
#include <string>
#include <vector>

#include "MemoWidget.h"
#include "StdCtrls.h"
#include "support/TestForm.h"

using Smt::TMemoPos;
using Smt::WidgetAs;

namespace {

class MemoMenuTest : public TShownFormTest {
 protected:
  void SetUp() override {
    TShownFormTest::SetUp();
    Memo = Make<TMemo>(Form, 10, 10, 300, 200);
    Memo->Lines()->Add("alpha beta");
    Memo->Lines()->Add("gamma");
    QCoreApplication::processEvents();
    Edit()->setFocus();
    ASSERT_TRUE(LoopUntil([&] { return Edit()->hasFocus(); }));
  }
  Smt::TMemoWidget* Edit() const { return WidgetAs<Smt::TMemoWidget>(*Memo); }

  // The menu the right button opens at a point of the viewport, once it
  // shows. The click goes to the window, where the desktop's clicks arrive
  // and a right button becomes a request for the menu.
  QMenu* OpenAt(QPoint At) {
    QWidget* Top = Edit()->window();
    QTest::mouseClick(Top->windowHandle(), Qt::RightButton, {}, Edit()->viewport()->mapTo(Top, At));
    return Shown();
  }
  static QMenu* Shown() {
    QMenu* Menu = nullptr;
    LoopUntil([&] {
      Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      return Menu != nullptr && Menu->isVisible();
    });
    return Menu;
  }
  // Each entry's words without its mnemonic, and whether it can be chosen.
  static std::vector<std::pair<std::string, bool>> Entries(QMenu* Menu) {
    std::vector<std::pair<std::string, bool>> All;
    for (QAction* Action : Menu->actions()) {
      if (!Action->isSeparator()) {
        All.emplace_back(Action->text().remove(u'&').toStdString(), Action->isEnabled());
      }
    }
    return All;
  }
  static void Choose(QMenu* Menu, const char* Entry) {
    ASSERT_NE(Menu, nullptr);
    for (QAction* Action : Menu->actions()) {
      if (Action->text().remove(u'&') == QLatin1String(Entry)) {
        // Down to the entry, as the keys would go, then Return.
        while (Menu->activeAction() != Action) {
          QTest::keyClick(Menu, Qt::Key_Down);
        }
        QTest::keyClick(Menu, Qt::Key_Return);
        return;
      }
    }
    ADD_FAILURE() << "no entry " << Entry;
  }

  TMemo* Memo = nullptr;
};

TEST_F(MemoMenuTest, GreysWhatHasNothingToActOn) {
  QApplication::clipboard()->clear();
  QMenu* Menu = OpenAt(Edit()->CaretRect({0, 2}).center());
  ASSERT_NE(Menu, nullptr);
  using E = std::vector<std::pair<std::string, bool>>;
  EXPECT_EQ(Entries(Menu), (E{{"Undo", false},
                              {"Redo", false},
                              {"Cut", false},
                              {"Copy", false},
                              {"Paste", false},
                              {"Delete", false},
                              {"Select All", true}}));
  QTest::keyClick(Menu, Qt::Key_Escape);
  ASSERT_TRUE(LoopUntil([] { return QApplication::activePopupWidget() == nullptr; }));

  QApplication::clipboard()->setText("pasted");
  Edit()->Select({0, 0}, {0, 5});
  Menu = OpenAt(Edit()->CaretRect({0, 2}).center());
  ASSERT_NE(Menu, nullptr);
  EXPECT_EQ(Entries(Menu), (E{{"Undo", false},
                              {"Redo", false},
                              {"Cut", true},
                              {"Copy", true},
                              {"Paste", true},
                              {"Delete", true},
                              {"Select All", true}}));
  QTest::keyClick(Menu, Qt::Key_Escape);
  ASSERT_TRUE(LoopUntil([] { return QApplication::activePopupWidget() == nullptr; }));

  // Select All has something to select while any line is there, even an
  // empty one before others.
  const auto SelectAllOn = [&] {
    QMenu* Open = OpenAt(Edit()->CaretRect({0, 0}).center());
    const bool On = Entries(Open).back().second;
    QTest::keyClick(Open, Qt::Key_Escape);
    LoopUntil([] { return QApplication::activePopupWidget() == nullptr; });
    return On;
  };
  Memo->Clear();
  EXPECT_FALSE(SelectAllOn()) << "no lines";
  Memo->Lines()->Add("");
  Memo->Lines()->Add("b");
  QCoreApplication::processEvents();
  EXPECT_TRUE(SelectAllOn()) << "an empty line and another";
}

TEST_F(MemoMenuTest, EachEntryDoesWhatItsKeyDoes) {
  Edit()->Select({0, 6}, {0, 10});
  QApplication::clipboard()->clear();
  Choose(OpenAt(Edit()->CaretRect({0, 7}).center()), "Cut");
  EXPECT_EQ(QApplication::clipboard()->text(), QString("beta"));
  EXPECT_EQ(Memo->Lines()->Strings(0), "alpha ");

  Edit()->Select({1, 0}, {1, 0});
  Choose(OpenAt(Edit()->CaretRect({1, 0}).center()), "Paste");
  EXPECT_EQ(Memo->Lines()->Strings(1), "betagamma");

  Choose(OpenAt(Edit()->CaretRect({1, 0}).center()), "Select All");
  EXPECT_EQ(Edit()->Text().SelStart(), (TMemoPos{0, 0}));
  EXPECT_EQ(Edit()->Text().SelEnd(), (TMemoPos{1, 9}));
  QApplication::clipboard()->clear();
  Choose(OpenAt(Edit()->CaretRect({1, 2}).center()), "Copy");
  EXPECT_EQ(QApplication::clipboard()->text(), QString("alpha \nbetagamma"));
  Choose(OpenAt(Edit()->CaretRect({1, 2}).center()), "Delete");
  EXPECT_EQ(Memo->Lines()->Count(), 0);
}

// Shift+F10 opens it under the caret.
TEST_F(MemoMenuTest, ShiftF10OpensItUnderTheCaret) {
  Edit()->Select({1, 3}, {1, 3});
  QTest::keyClick(Edit(), Qt::Key_F10, Qt::ShiftModifier);
  QMenu* Menu = Shown();
  ASSERT_NE(Menu, nullptr);
  const QPoint Caret = Edit()->viewport()->mapToGlobal(Edit()->CaretRect().bottomLeft());
  EXPECT_LE((Menu->pos() - Caret).manhattanLength(), 2)
      << Menu->pos().x() << "," << Menu->pos().y();
  QTest::keyClick(Menu, Qt::Key_Escape);
}

}  // namespace
