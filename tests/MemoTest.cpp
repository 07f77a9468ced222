// The memo's line list and what the screen shows of it.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <string>
#include <vector>

#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "support/TestForm.h"

using Smt::WidgetAs;
using Smt::WidgetOf;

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

  std::vector<std::string> Lines() const {
    std::vector<std::string> Result;
    for (int I = 0; I < Memo->Lines()->Count(); ++I) {
      Result.push_back(Memo->Lines()->Strings(I));
    }
    return Result;
  }
  void Focus() {
    Edit()->setFocus();
    ASSERT_TRUE(LoopUntil([&] { return Edit()->hasFocus(); }));
  }
  // Real keys: Ctrl+End, then the text, a line feed standing for Return.
  void TypeAtEnd(const QString& Text) {
    QTest::keyClick(Edit(), Qt::Key_End, Qt::ControlModifier);
    for (QChar C : Text) {
      if (C == u'\n') {
        QTest::keyClick(Edit(), Qt::Key_Return);
      } else {
        QTest::keyClicks(Edit(), QString(C));
      }
    }
  }
  void PasteAtEnd(const QString& Text) {
    QGuiApplication::clipboard()->setText(Text);
    QTest::keyClick(Edit(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(Edit(), Qt::Key_V, Qt::ControlModifier);
  }
  QString Copied() {
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(Edit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Edit(), Qt::Key_C, Qt::ControlModifier);
    return QGuiApplication::clipboard()->text();
  }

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

// Each symbol is drawn, whatever fonts the machine has beyond the package's
// own: its cell has ink, and no two symbols look alike, as they would if a
// font lacking them drew each as the same box.
TEST_F(MemoTest, EverySymbolIsDrawnNotABox) {
  std::string Symbols(32, '\0');
  for (int Code = 0; Code < 32; ++Code) {
    Symbols[static_cast<std::size_t>(Code)] = static_cast<char>(Code);
  }
  Symbols += "\x7f\u0098\u00AD\u2028\u2029";
  Memo->SetWordWrap(false);
  Memo->SetBounds(10, 10, 480, 80);
  Memo->Lines()->Add(Symbols);
  QTextDocument* Document = Shown();
  const QImage Image = Edit()->viewport()->grab().toImage();
  // The pixels of the character at a position, as the screen shows them.
  const auto Cell = [&](int Position) {
    QTextCursor At(Document);
    At.setPosition(Position);
    const QRect Before = Edit()->cursorRect(At);
    At.setPosition(Position + 1);
    const QRect After = Edit()->cursorRect(At);
    return Image.copy(
        QRect(QPoint(Before.left(), Before.top()), QPoint(After.left() - 1, Before.bottom())));
  };
  const auto Inked = [](const QImage& Pixels) {
    for (int Y = 0; Y < Pixels.height(); ++Y) {
      for (int X = 0; X < Pixels.width(); ++X) {
        if (qGray(Pixels.pixel(X, Y)) < 200) {
          return true;
        }
      }
    }
    return false;
  };
  const QString Shown = Document->firstBlock().text();
  ASSERT_EQ(Shown.size(), 37);
  std::vector<QImage> Cells;
  for (int I = 0; I < Shown.size(); ++I) {
    Cells.push_back(Cell(I));
  }
  const auto Name = [&Shown](int I) {
    return "U+" + QString::number(Shown[I].unicode(), 16).toStdString();
  };
  for (int I = 0; I < Shown.size(); ++I) {
    EXPECT_TRUE(Inked(Cells[I])) << Name(I) << ": nothing is drawn";
    for (int J = 0; J < I; ++J) {
      EXPECT_NE(Cells[I], Cells[J]) << Name(I) << " looks like " << Name(J);
    }
  }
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
  QTest::keyClick(Edit(), Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(Edit(), "c");
  ASSERT_EQ(Memo->Lines()->Count(), 1);
  EXPECT_EQ(Memo->Lines()->Strings(0), "a\tbc");
}

// What the user typed ends with a line break: the next line takes the place
// after it, and the user's own empty lines stay lines.
TEST_F(MemoTest, AnAddedLineFollowsTheUsersLastLine) {
  struct TCase {
    std::vector<std::string> Before;
    QString Typed;
    std::vector<std::string> Typed_Lines;
  };
  const TCase Cases[] = {
      {{}, "abc\n", {"abc"}},
      {{}, "abc", {"abc"}},
      {{}, "abc\n\n", {"abc", ""}},
      {{}, "\n", {""}},
      {{"one"}, "\nabc\n", {"one", "abc"}},
      {{"one", ""}, "abc\n", {"one", "abc"}},
      {{"one"}, "\n\n", {"one", ""}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Typed.toStdString());
    Memo->Clear();
    for (const std::string& Line : Case.Before) {
      Memo->Lines()->Add(Line);
    }
    Focus();
    TypeAtEnd(Case.Typed);
    EXPECT_EQ(Lines(), Case.Typed_Lines);
    Memo->Lines()->Add("pass");
    std::vector<std::string> Expected = Case.Typed_Lines;
    Expected.push_back("pass");
    EXPECT_EQ(Lines(), Expected);
    QStringList Joined;
    for (const std::string& Line : Expected) {
      Joined << QString::fromStdString(Line);
    }
    EXPECT_EQ(Shown()->toPlainText(), Joined.join(u'\n'));
  }
}

// Reading the list puts nothing on the screen: lines added since the loop
// last came round reach the document only then, or before the user's input,
// even after the user has edited it.
TEST_F(MemoTest, ReadingTheListLeavesTheScreenAlone) {
  Memo->Lines()->Add("a");
  Focus();
  TypeAtEnd("b");
  Memo->Lines()->Add("c");
  ASSERT_EQ(Memo->Lines()->Count(), 2);
  EXPECT_EQ(Memo->Lines()->Strings(0), "ab");
  EXPECT_EQ(Memo->Lines()->Strings(1), "c");
  Memo->Lines()->Add("d");
  EXPECT_EQ(Memo->Lines()->Count(), 3);
  EXPECT_EQ(Edit()->document()->toPlainText(), QString("ab"));
  TypeAtEnd("e");  // the lines go in before the key
  EXPECT_EQ(Edit()->document()->toPlainText(), QString("ab\nc\nde"));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"ab", "c", "de"}));
}

// The user's keys in the last line make it a line or leave it none, and the
// list counts it so at once.
TEST_F(MemoTest, TheLastLineComesAndGoesWithTheUsersKeys) {
  Memo->Lines()->Add("one");
  Memo->Lines()->Add("x");
  Focus();
  QTest::keyClick(Edit(), Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(Edit(), Qt::Key_Backspace);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"one"}));
  QTest::keyClicks(Edit(), "y");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"one", "y"}));
  QTest::keyClick(Edit(), Qt::Key_Backspace);
  QTest::keyClick(Edit(), Qt::Key_Backspace);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"one"}));
  QTest::keyClick(Edit(), Qt::Key_Backspace);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"on"}));
  Memo->Lines()->Add("z");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"on", "z"}));
  QCoreApplication::processEvents();
  EXPECT_EQ(Shown()->toPlainText(), QString("on\nz"));
}

// An empty line the program added stays a line when the user edits elsewhere.
TEST_F(MemoTest, AnAddedEmptyLastLineOutlivesTheUsersEdits) {
  Memo->Lines()->Add("a");
  Memo->Lines()->Add("");
  Focus();
  QTest::keyClick(Edit(), Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClicks(Edit(), "x");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"xa", ""}));
  Memo->Lines()->Add("b");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"xa", "", "b"}));
}

// Pasted line breaks of every kind start lines; other control characters are
// shown as symbols and read back as themselves; Shift+Return starts a line.
TEST_F(MemoTest, PastedAndTypedBreaksStartLines) {
  Memo->Lines()->Add("top");
  Focus();
  PasteAtEnd(QString::fromUtf16(u"\r\na\tb\rc\u0001\nd\u2028e\u2029f"));
  QTest::keyClick(Edit(), Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClicks(Edit(), "g");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"top", "a\tb", "c\x01", "d", "e", "f", "g"}));
  EXPECT_EQ(ShownLine(1), QString::fromUtf8("a␉b"));
  EXPECT_EQ(ShownLine(2), QString::fromUtf8("c␁"));
}

// A line of megabytes, pasted or added, is kept whole, character for
// character, and copies whole, its tab a tab.
TEST_F(MemoTest, AVeryLongLineIsKeptWhole) {
  std::string Long;
  for (int I = 0; I < 2000000; ++I) {
    Long += static_cast<char>('a' + I % 26);
  }
  Long.insert(4095, "\xF0\x9F\x98\x80");  // across the first piece's end
  Long.insert(9000, "\t");
  const QString LongHeld = QString::fromStdString(Long);

  Memo->Lines()->Add("first");
  Focus();
  PasteAtEnd(QString::fromStdString(Long));
  ASSERT_EQ(Memo->Lines()->Count(), 1);
  EXPECT_TRUE(Memo->Lines()->Strings(0) == "first" + Long);
  EXPECT_TRUE(Copied() == "first" + LongHeld);

  Memo->Lines()->Add(Long);
  Memo->Lines()->Add("last");
  TypeAtEnd("!");  // the lines are read back from the screen
  ASSERT_EQ(Memo->Lines()->Count(), 3);
  EXPECT_TRUE(Memo->Lines()->Strings(0) == "first" + Long);
  EXPECT_TRUE(Memo->Lines()->Strings(1) == Long);
  EXPECT_EQ(Memo->Lines()->Strings(2), "last!");
  EXPECT_TRUE(Copied() == "first" + LongHeld + "\n" + LongHeld + "\nlast!");

  // Return inside the long line splits it there.
  QTest::keyClick(Edit(), Qt::Key_Home, Qt::ControlModifier);
  for (int I = 0; I < 5; ++I) {
    QTest::keyClick(Edit(), Qt::Key_Right);
  }
  QTest::keyClick(Edit(), Qt::Key_Return);
  ASSERT_EQ(Memo->Lines()->Count(), 4);
  EXPECT_EQ(Memo->Lines()->Strings(0), "first");
  EXPECT_TRUE(Memo->Lines()->Strings(1) == Long);
}

// A long line is laid out in pieces of 4,096 characters, but it is one line to
// the user: arrow keys and Delete and Backspace cross a boundary between two
// pieces as they cross any other place, one character a key.
TEST_F(MemoTest, TheCaretAndDeleteCrossAPieceBoundary) {
  constexpr int kBoundary = 4096;
  std::string Long;
  for (int I = 0; I < kBoundary + 6; ++I) {
    Long += static_cast<char>('a' + I % 26);
  }
  const int End = static_cast<int>(Long.size());
  const std::pair<Qt::Key, const char*> Actions[] = {{Qt::Key_unknown, "no key"},
                                                     {Qt::Key_Left, "Left"},
                                                     {Qt::Key_Right, "Right"},
                                                     {Qt::Key_Delete, "Delete"},
                                                     {Qt::Key_Backspace, "Backspace"}};
  for (bool Pasted : {false, true}) {
    const auto Start = [&] {
      Memo->Clear();
      if (Pasted) {
        PasteAtEnd(QString::fromStdString(Long));
      } else {
        Memo->Lines()->Add(Long);
      }
      QTest::keyClick(Edit(), Qt::Key_End, Qt::ControlModifier);
    };
    Focus();
    for (int Lefts = 4; Lefts <= 8; ++Lefts) {
      for (const auto& [Action, Name] : Actions) {
        SCOPED_TRACE(std::string(Pasted ? "pasted" : "added") + ", caret at " +
                     std::to_string(End - Lefts) + ", " + Name);
        Start();
        for (int I = 0; I < Lefts; ++I) {
          QTest::keyClick(Edit(), Qt::Key_Left);
        }
        std::string Expected = Long;
        int Caret = End - Lefts;
        if (Action != Qt::Key_unknown) {
          QTest::keyClick(Edit(), Action);
        }
        if (Action == Qt::Key_Left || Action == Qt::Key_Backspace) {
          --Caret;
        } else if (Action == Qt::Key_Right) {
          ++Caret;
        }
        if (Action == Qt::Key_Delete || Action == Qt::Key_Backspace) {
          Expected.erase(static_cast<std::size_t>(Caret), 1);
        }
        QTest::keyClicks(Edit(), "|");
        Expected.insert(static_cast<std::size_t>(Caret), "|");
        ASSERT_EQ(Memo->Lines()->Count(), 1);
        EXPECT_TRUE(Memo->Lines()->Strings(0) == Expected)
            << "the mark is at " << Memo->Lines()->Strings(0).find('|') << ", not " << Caret;
      }
    }

    // From the start, one Right a character.
    Start();
    QTest::keyClick(Edit(), Qt::Key_Home, Qt::ControlModifier);
    for (int I = 0; I < kBoundary + 1; ++I) {
      QTest::keyClick(Edit(), Qt::Key_Right);
    }
    QTest::keyClicks(Edit(), "|");
    EXPECT_EQ(Memo->Lines()->Strings(0).find('|'), static_cast<std::size_t>(kBoundary + 1));

    // A selection across the boundary, made either way, copies and goes whole.
    for (Qt::Key Way : {Qt::Key_Right, Qt::Key_Left}) {
      Start();
      const int From = Way == Qt::Key_Right ? 8 : 4;
      for (int I = 0; I < From; ++I) {
        QTest::keyClick(Edit(), Qt::Key_Left);
      }
      for (int I = 0; I < 4; ++I) {
        QTest::keyClick(Edit(), Way, Qt::ShiftModifier);
      }
      QGuiApplication::clipboard()->clear();
      QTest::keyClick(Edit(), Qt::Key_C, Qt::ControlModifier);
      EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), Long.substr(kBoundary - 2, 4));
      QTest::keyClick(Edit(), Qt::Key_Delete);
      EXPECT_TRUE(Memo->Lines()->Strings(0) ==
                  Long.substr(0, kBoundary - 2) + Long.substr(kBoundary + 2));
    }
  }
}

// The list reads its lines back from the document, and keeps as given the
// ones the document would not give back. Every line comes back byte for byte,
// before and after it reaches the document, each shown on its own place.
TEST_F(MemoTest, EveryLineComesBackByteForByte) {
  std::string Long(10000, 'x');
  Long.replace(4095, 4, "\xF0\x9F\x98\x80");  // across the first piece's end
  Long.replace(8000, 3, "\xE2\x90\x80");
  const std::vector<std::string> Given{
      "plain",
      "",
      "\xE2\x90\x80 looks like the picture of NUL",
      "\xE2\x90\x89\xE2\x90\xA1\xE2\x90\xA6\xE2\x80\xA7 pictures of tab, DEL, 0x98, soft hyphen",
      "\xE2\x90\xA4 and \xC2\xB6 stand for the separators",
      "\xEF\xB7\x90"
      "frame\xEF\xB7\x91marks",
      "bad \xFF\xFE bytes \xC3",
      "\xEF\xBB\xBF"
      "BOM, \xEF\xBF\xBD and \xEF\xBF\xBC",
      std::string("a\0b\tc\rd\ne\x7F", 10),
      Long,
      "after the long line",
      Long + "\xFF",
      "last",
  };
  const auto Check = [&](const char* When) {
    SCOPED_TRACE(When);
    ASSERT_EQ(Memo->Lines()->Count(), static_cast<int>(Given.size()));
    for (std::size_t I = 0; I < Given.size(); ++I) {
      EXPECT_TRUE(Memo->Lines()->Strings(static_cast<int>(I)) == Given[I]) << "line " << I;
    }
  };
  for (int Round = 0; Round < 2; ++Round) {
    Memo->Clear();
    for (const std::string& Line : Given) {
      Memo->Lines()->Add(Line);
    }
    Check("waiting for the loop");
    QCoreApplication::processEvents();
    Check("in the document");
  }
  // Three pieces for each long line, one block for every other line.
  EXPECT_EQ(Shown()->blockCount(), static_cast<int>(Given.size()) + 4);
  EXPECT_EQ(ShownLine(5), QString::fromUtf8("\xEF\xBF\xBD"
                                            "frame\xEF\xBF\xBDmarks"));
}

// A copy carries the characters the lines hold, whether the program added
// them or the user edited them since; NUL, which no text on a clipboard can
// carry, is copied as the picture the screen shows for it.
TEST_F(MemoTest, ACopyCarriesTheCharactersTheLinesHold) {
  std::string Long(5000, 'x');
  Long.replace(4094, 3, "\t\t\t");  // across the first piece's end
  const std::vector<std::string> Given{
      "a\tb",
      std::string("nul\0", 4),
      "\x07\x1B\x7F\xC2\x98\xC2\xAD\xC2\x85",
      "\xE2\x90\x89\xE2\x90\x80\xE2\x80\xA7 pictures held as themselves",
      "separators\xE2\x80\xA8x\xE2\x80\xA9y",
      "\xEF\xB7\x90"
      "frame\xEF\xB7\x91",
      "a line that ends in a tab\t",
      "x\tfollows it, a tab the second character",
      Long,
      "last",
  };
  for (const std::string& Line : Given) {
    Memo->Lines()->Add(Line);
  }
  QString Expected;
  for (const std::string& Line : Given) {
    Expected += (Expected.isEmpty() ? "" : "\n") + QString::fromUtf8(Line.data(), Line.size());
  }
  Expected.replace(QChar(u'\0'), QChar(0x2400));
  Focus();
  EXPECT_TRUE(Copied() == Expected) << Copied().toStdString();

  TypeAtEnd("!");  // the lines are read back from the screen
  EXPECT_TRUE(Copied() == Expected + "!") << Copied().toStdString();
  ASSERT_EQ(Memo->Lines()->Count(), static_cast<int>(Given.size()));
  for (std::size_t I = 0; I + 1 < Given.size(); ++I) {
    EXPECT_TRUE(Memo->Lines()->Strings(static_cast<int>(I)) == Given[I]) << "line " << I;
  }
}

// Typed beside a control, a character is itself, even the control's picture.
TEST_F(MemoTest, WhatIsTypedBesideAControlIsItself) {
  Memo->Lines()->Add("a\tb\x7F");
  Focus();
  QTest::keyClick(Edit(), Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(Edit(), Qt::Key_Right);
  QTest::keyClick(Edit(), Qt::Key_Right);
  const auto Type = [&](char16_t C) {
    QTest::sendKeyEvent(QTest::Click, Edit(), static_cast<Qt::Key>(C), QString(QChar(C)), {});
  };
  Type(u'\u2409');
  Type(u'x');
  QTest::keyClick(Edit(), Qt::Key_End);
  Type(u'\u2421');
  EXPECT_EQ(Memo->Lines()->Strings(0), "a\t\u2409xb\x7F\u2421");
  EXPECT_EQ(Copied(), QString::fromUtf8("a\t\u2409xb\x7F\u2421"));
  EXPECT_EQ(ShownLine(0), QString::fromUtf8("a\u2409\u2409xb\u2421\u2421"));
}

// A long list keeps every line in order. How the cost of an append grows with
// the list is measured by bench/run (append_1e5_vs_1e2), not timed here.
TEST_F(MemoTest, AHundredThousandLinesAreAllKeptInOrder) {
  auto LineText = [](int I) { return "ID:12345  count=" + std::to_string(I) + "  d(ms)=500"; };
  for (int I = 0; I < 100000; ++I) {
    Memo->Lines()->Add(LineText(I));
  }
  QCoreApplication::processEvents();
  ASSERT_EQ(Memo->Lines()->Count(), 100000);
  for (int I : {0, 1, 4095, 4096, 65535, 65536, 99999}) {
    EXPECT_EQ(Memo->Lines()->Strings(I), LineText(I)) << "line " << I;
  }
}

// Each setting shows just the bars it names, whether the text fits or not,
// and replaces the setting before it.
TEST_F(MemoTest, ScrollBarsShowJustTheBarsSet) {
  struct TCase {
    TScrollStyle Style;
    const char* Name;
    bool Vertical;
    bool Horizontal;
  };
  const TCase Cases[] = {
      {ssNone, "ssNone", false, false},
      {ssHorizontal, "ssHorizontal", false, true},
      {ssBoth, "ssBoth", true, true},
      {ssVertical, "ssVertical", true, false},
      {ssHorizontal, "ssHorizontal", false, true},
      {ssNone, "ssNone", false, false},
  };
  Memo->SetWordWrap(false);
  for (bool Overflowing : {false, true}) {
    if (Overflowing) {
      for (int I = 0; I < 100; ++I) {
        Memo->Lines()->Add("line " + std::string(100, 'x'));
      }
      ASSERT_TRUE(LoopUntil([&] {
        return Edit()->verticalScrollBar()->maximum() > 0 &&
               Edit()->horizontalScrollBar()->maximum() > 0;
      }));
    }
    for (const TCase& Case : Cases) {
      SCOPED_TRACE(std::string(Case.Name) + (Overflowing ? ", more text than fits" : ", no text"));
      Memo->SetScrollBars(Case.Style);
      QCoreApplication::processEvents();
      EXPECT_EQ(Edit()->verticalScrollBar()->isVisible(), Case.Vertical);
      EXPECT_EQ(Edit()->horizontalScrollBar()->isVisible(), Case.Horizontal);
    }
  }
}

// A memo whose window went with the panel it stood on keeps its lines and
// takes more; its document goes with the memo.
TEST_F(MemoTest, OutlivesItsWindowAndTakesItsLinesAlongWhenFreed) {
  auto* Panel = Make<TPanel>(Form, 0, 0, 400, 300);
  auto* OnPanel = new TMemo(Form);
  OnPanel->SetParent(Panel);
  OnPanel->Lines()->Add("before");
  QCoreApplication::processEvents();
  const QPointer<QTextDocument> Document = WidgetAs<QPlainTextEdit>(*OnPanel)->document();
  ASSERT_EQ(Document->toPlainText(), QString("before"));

  Panel->Destroy();
  ASSERT_EQ(WidgetOf(*OnPanel), nullptr);
  OnPanel->Lines()->Add("after");
  QCoreApplication::processEvents();
  ASSERT_EQ(OnPanel->Lines()->Count(), 2);
  EXPECT_EQ(OnPanel->Lines()->Strings(0), "before");
  EXPECT_EQ(OnPanel->Lines()->Strings(1), "after");

  OnPanel->Destroy();
  EXPECT_TRUE(Document.isNull()) << "the document outlived its memo";
}

}  // namespace
