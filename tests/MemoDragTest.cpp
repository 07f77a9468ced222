// Text dropped on a memo from elsewhere goes in where it is let go, and a
// press on the selection that drags nowhere only puts the caret. A selection
// dragged within a memo is tested on an X server (e2e_drag): the offscreen
// platform has no drag and drop of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMimeData>
#include <QTest>
#include <string>
#include <vector>

#include "MemoWidget.h"
#include "StdCtrls.h"
#include "support/TestForm.h"

using Smt::TMemoPos;
using Smt::WidgetAs;

namespace {

class MemoDragTest : public TShownFormTest {
 protected:
  void SetUp() override {
    TShownFormTest::SetUp();
    Memo = Make<TMemo>(Form, 10, 10, 300, 200);
    for (const char* Line : {"alpha beta", "gamma", "delta epsilon"}) {
      Memo->Lines()->Add(Line);
    }
    QCoreApplication::processEvents();
  }
  Smt::TMemoWidget* Edit() const { return WidgetAs<Smt::TMemoWidget>(*Memo); }
  std::vector<std::string> Lines() const {
    std::vector<std::string> All;
    for (int I = 0; I < Memo->Lines()->Count(); ++I) {
      All.push_back(Memo->Lines()->Strings(I));
    }
    return All;
  }
  QPoint Before(TMemoPos Pos) { return Edit()->CaretRect(Pos).center(); }

  TMemo* Memo = nullptr;
};

TEST_F(MemoDragTest, TextDroppedFromElsewhereGoesWhereItIsLetGo) {
  QWidget* Port = Edit()->viewport();
  QMimeData Data;
  Data.setText("one\ntwo");
  const QPoint At = Before({1, 2});
  QDragEnterEvent Enter(At, Qt::CopyAction, &Data, Qt::LeftButton, {});
  QApplication::sendEvent(Port, &Enter);
  ASSERT_TRUE(Enter.isAccepted());
  QDragMoveEvent Move(At, Qt::CopyAction, &Data, Qt::LeftButton, {});
  QApplication::sendEvent(Port, &Move);
  QDropEvent Drop(At, Qt::CopyAction, &Data, Qt::LeftButton, {});
  QApplication::sendEvent(Port, &Drop);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"alpha beta", "gaone", "twomma", "delta epsilon"}));
  // Data without text is refused.
  QMimeData Picture;
  Picture.setImageData(QImage(2, 2, QImage::Format_RGB32));
  QDragEnterEvent Refused(At, Qt::CopyAction, &Picture, Qt::LeftButton, {});
  QApplication::sendEvent(Port, &Refused);
  EXPECT_FALSE(Refused.isAccepted());
}

TEST_F(MemoDragTest, APressOnTheSelectionWithoutADragPutsTheCaret) {
  Edit()->Select({0, 0}, {0, 10});
  QTest::mouseClick(Edit()->viewport(), Qt::LeftButton, {}, Before({0, 3}));
  EXPECT_FALSE(Edit()->Text().HasSelection());
  EXPECT_EQ(Edit()->Text().Caret(), (TMemoPos{0, 3}));
  EXPECT_EQ(Lines()[0], "alpha beta");
}

// A drag nothing takes (here the offscreen platform refuses every drag)
// leaves the text and its selection as they were.
TEST_F(MemoDragTest, ADragNothingTakesLeavesTheSelection) {
  Edit()->Select({0, 0}, {0, 10});
  QWidget* Port = Edit()->viewport();
  const QPoint From = Before({0, 3});
  QTest::mousePress(Port, Qt::LeftButton, {}, From);
  const QPoint Away = From + QPoint(QApplication::startDragDistance() + 10, 30);
  QTest::mouseMove(Port, Away);
  QTest::mouseRelease(Port, Qt::LeftButton, {}, Away);
  EXPECT_EQ(Edit()->Text().SelStart(), (TMemoPos{0, 0}));
  EXPECT_EQ(Edit()->Text().SelEnd(), (TMemoPos{0, 10}));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"alpha beta", "gamma", "delta epsilon"}));
}

}  // namespace
