// The memo's line list and what the screen shows of it.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <chrono>

#include "StdCtrls.h"
#include "support/TestForm.h"

namespace {

class MemoTest : public TShownFormTest {
 protected:
  void SetUp() override {
    TShownFormTest::SetUp();
    Memo = Make<TMemo>(Form, 10, 10, 300, 200);
    Memo->SetScrollBars(ssVertical);
  }
  QPlainTextEdit* Edit() const { return WidgetAs<QPlainTextEdit>(*Memo); }
  // The document as the screen shows it, once the loop has come round.
  QTextDocument* Shown() const {
    QCoreApplication::sendPostedEvents();
    return Edit()->document();
  }
  QString ShownLine(int Index) const { return Shown()->findBlockByNumber(Index).text(); }

  TMemo* Memo = nullptr;
};

TEST_F(MemoTest, ControlCharactersAreKeptAndShownAsSymbolsOnOneLine) {
  // Ends in NUL too.
  const std::string Line(
      "a\0b\tc\rd\ne\x7f"
      "f\0",
      12);
  Memo->Lines()->Add(Line);
  ASSERT_EQ(Memo->Lines()->Count(), 1);
  EXPECT_EQ(Memo->Lines()->Strings(0), Line);
  EXPECT_EQ(Shown()->blockCount(), 1);
  EXPECT_EQ(ShownLine(0), QString::fromUtf8("a␀b␉c␍d␊e␡f␀"));
}

// Bytes of a dump that would otherwise draw nothing: Windows-1251's
// unassigned 0x98 (read as U+0098) and the soft hyphen 0xAD.
TEST_F(MemoTest, InvisibleCharactersAreShownAsSymbols) {
  const std::string Line = "x\u0098y\u00ADz";
  Memo->Lines()->Add(Line);
  EXPECT_EQ(Memo->Lines()->Strings(0), Line);
  EXPECT_EQ(ShownLine(0), QString::fromUtf8("x\u2426y\u2027z"));
}

TEST_F(MemoTest, EachAddIsOneLineAtTheEnd) {
  Memo->Lines()->Add("first");
  Memo->Lines()->Add("two\nparts");
  Memo->Lines()->Add(
      "Ошибка\xE2\x80\xA8"
      "x");  // a Unicode line separator inside
  ASSERT_EQ(Memo->Lines()->Count(), 3);
  EXPECT_EQ(Shown()->blockCount(), 3);
  EXPECT_EQ(Memo->Lines()->Strings(1), "two\nparts");
  EXPECT_EQ(Memo->Lines()->Strings(2),
            "Ошибка\xE2\x80\xA8"
            "x");
  EXPECT_EQ(ShownLine(2).size(), 8);
}

TEST_F(MemoTest, NoLinesDiffersFromOneEmptyLine) {
  EXPECT_EQ(Memo->Lines()->Count(), 0);
  Memo->Lines()->Add("");
  EXPECT_EQ(Memo->Lines()->Count(), 1);
  Memo->Lines()->Add("z");
  ASSERT_EQ(Memo->Lines()->Count(), 2);
  EXPECT_EQ(Memo->Lines()->Strings(0), "");
  EXPECT_EQ(Memo->Lines()->Strings(1), "z");
  EXPECT_EQ(Shown()->toPlainText(), QString("\nz"));
}

TEST_F(MemoTest, ClearRemovesEverythingTheUserTypedIncluded) {
  Memo->Lines()->Add("line");
  Edit()->setFocus();
  ASSERT_TRUE(LoopUntil([&] { return Edit()->hasFocus(); }));
  QTest::keyClicks(Edit(), "typed");
  ASSERT_GT(Edit()->toPlainText().size(), 4);
  Memo->Clear();
  EXPECT_EQ(Memo->Lines()->Count(), 0);
  EXPECT_TRUE(Shown()->toPlainText().isEmpty());
  Memo->Lines()->Add("next");
  EXPECT_EQ(Memo->Lines()->Count(), 1);
  EXPECT_EQ(Shown()->toPlainText(), QString("next"));
}

TEST_F(MemoTest, WhatTheUserTypesIsReadBackWithItsControlCharacters) {
  Memo->Lines()->Add("a\tb");
  Edit()->setFocus();
  ASSERT_TRUE(LoopUntil([&] { return Edit()->hasFocus(); }));
  Edit()->moveCursor(QTextCursor::End);
  QTest::keyClicks(Edit(), "c");
  ASSERT_EQ(Memo->Lines()->Count(), 1);
  EXPECT_EQ(Memo->Lines()->Strings(0), "a\tbc");
}

// Appending must cost the same per line however long the list is: ten times
// the lines may take about ten times as long, not a hundred.
TEST_F(MemoTest, AppendingStaysLinearUpToAHundredThousandLines) {
  auto TimeToAdd = [&](int Lines) {
    Memo->Clear();
    QCoreApplication::processEvents();
    const auto Start = std::chrono::steady_clock::now();
    for (int I = 0; I < Lines; ++I) {
      Memo->Lines()->Add("ID:12345  count=" + std::to_string(I) + "  d(ms)=500");
    }
    QCoreApplication::processEvents();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  };
  const double Small = TimeToAdd(10000);
  const double Large = TimeToAdd(100000);
  EXPECT_EQ(Memo->Lines()->Count(), 100000);
  EXPECT_LT(Large, 30 * Small) << "10k lines: " << Small << " s, 100k lines: " << Large << " s";
}

}  // namespace
