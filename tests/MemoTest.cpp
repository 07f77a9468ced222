// The memo's line list and what the screen shows of it.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <string>
#include <vector>

#include "ExtCtrls.h"
#include "MemoWidget.h"
#include "StdCtrls.h"
#include "support/TestForm.h"

using Smt::WidgetAs;
using Smt::WidgetOf;

using namespace Qt::StringLiterals;

namespace {

class MemoTest : public TShownFormTest {
 protected:
  void SetUp() override {
    TShownFormTest::SetUp();
    Memo = Make<TMemo>(Form, 10, 10, 300, 200);
    Memo->SetScrollBars(ssVertical);
  }
  Smt::TMemoWidget* Edit() const { return WidgetAs<Smt::TMemoWidget>(*Memo); }
  // The rows the screen shows, once the loop has come round.
  std::vector<QString> Shown() const {
    QCoreApplication::processEvents();
    return Edit()->ShownRows();
  }
  // The rows in sight, a line feed between: the whole text while every line
  // fits its row and the screen.
  QString ShownText() const {
    QStringList Rows;
    for (const QString& Row : Shown()) {
      Rows << Row;
    }
    return Rows.join(u'\n');
  }
  // A line as the screen shows it: the rows from its start's to its end's,
  // found where the caret would be drawn there.
  QString ShownLine(int Index) const {
    const std::vector<QString> Rows = Shown();
    const QRect Top = Edit()->CaretRect({Edit()->TopLine(), 0});
    const QRect From = Edit()->CaretRect({Index, 0});
    const QRect To = Edit()->CaretRect({Index, Memo->Lines()->Strings(Index).size()});
    const int Height = Top.height();
    if (Top.top() < 0 || From.top() < Top.top() || To.top() < From.top() || Height <= 0) {
      return u"<line "_s + QString::number(Index) + u" is not in sight>"_s;
    }
    const std::size_t First = static_cast<std::size_t>((From.top() - Top.top()) / Height);
    const std::size_t Last = static_cast<std::size_t>((To.top() - Top.top()) / Height);
    if (Last >= Rows.size()) {
      return u"<line "_s + QString::number(Index) + u" ends out of sight>"_s;
    }
    QString Line;
    for (std::size_t Row = First; Row <= Last; ++Row) {
      Line += Rows[Row];
    }
    return Line;
  }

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
  EXPECT_EQ(Shown(), std::vector<QString>{QString::fromUtf8("a␀b␉c␍d␊e␡f␀")});
}

// Bytes of a dump that would otherwise draw nothing: Windows-1251's
// unassigned 0x98 (read as U+0098) and the soft hyphen 0xAD.
TEST_F(MemoTest, InvisibleCharactersAreShownAsSymbols) {
  // Drawn as nothing, or as a break elsewhere: each has a picture of its own.
  const std::string Line = "x\u0098y\u00ADz\u2028a\u2029b\uFDD0c\uFDD1d";
  Memo->Lines()->Add(Line);
  EXPECT_EQ(Memo->Lines()->Strings(0), Line);
  EXPECT_EQ(ShownLine(0), QString::fromUtf8("x\u2426y\u2027z\u2424a\u00B6b\uFFFDc\uFFFDd"));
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
  const std::vector<QString> Rows = Shown();
  ASSERT_EQ(Rows.size(), 1u);
  const QImage Image = Edit()->viewport()->grab().toImage();
  // Where each character starts in the line's bytes, by its UTF-8 lead byte,
  // and where the line ends.
  std::vector<std::size_t> Starts;
  for (std::size_t At = 0; At < Symbols.size(); ++At) {
    if ((static_cast<unsigned char>(Symbols[At]) & 0xC0) != 0x80) {
      Starts.push_back(At);
    }
  }
  Starts.push_back(Symbols.size());
  // The pixels of a character, as the screen shows them.
  const auto Cell = [&](std::size_t Index) {
    const QRect Before = Edit()->CaretRect({0, Starts[Index]});
    const QRect After = Edit()->CaretRect({0, Starts[Index + 1]});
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
  const QString Shown = Rows.front();
  ASSERT_EQ(Shown.size(), 37);
  ASSERT_EQ(Starts.size(), 38u);
  std::vector<QImage> Cells;
  for (int I = 0; I < Shown.size(); ++I) {
    Cells.push_back(Cell(static_cast<std::size_t>(I)));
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
  EXPECT_EQ(Shown().size(), 3u);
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
  EXPECT_EQ(ShownText(), QString("\nz"));
}

TEST_F(MemoTest, ClearRemovesEverythingTheUserTypedIncluded) {
  Memo->Lines()->Add("line");
  Edit()->setFocus();
  ASSERT_TRUE(LoopUntil([&] { return Edit()->hasFocus(); }));
  QTest::keyClicks(Edit(), "typed");
  ASSERT_TRUE(ShownText().contains(u"typed"_s)) << ShownText().toStdString();
  Memo->Clear();
  EXPECT_EQ(Memo->Lines()->Count(), 0);
  EXPECT_TRUE(ShownText().isEmpty()) << ShownText().toStdString();
  Memo->Lines()->Add("next");
  EXPECT_EQ(Memo->Lines()->Count(), 1);
  EXPECT_EQ(ShownText(), QString("next"));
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
    EXPECT_EQ(ShownText(), Joined.join(u'\n'));
  }
}

// Reading the list moves nothing on the screen, even after the user has
// edited it: the caret stays where the user left it, and lines added since
// the loop last came round are shown once it does, and are there for the
// user's next key.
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
  const Smt::TMemoPos Caret = Edit()->Text().Caret();
  EXPECT_EQ(Caret.Line, 0);
  EXPECT_EQ(Caret.Offset, 2u);
  EXPECT_FALSE(Edit()->Text().HasSelection());
  EXPECT_EQ(Edit()->TopLine(), 0);
  EXPECT_EQ(ShownText(), QString("ab\nc\nd"));
  TypeAtEnd("e");
  EXPECT_EQ(ShownText(), QString("ab\nc\nde"));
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
  EXPECT_EQ(ShownText(), QString("on\nz"));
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
  Long.insert(4095, "\xF0\x9F\x98\x80");  // across where lines were once cut in pieces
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
  TypeAtEnd("!");  // an edit by the user keeps the lines it does not touch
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

// Lines were once laid out in pieces of 4,096 characters. A long line is one
// line to the user: arrow keys and Delete and Backspace cross that place, and
// the rows it wraps into, as they cross any other, one character a key.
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

// Every line comes back byte for byte, whatever the screen could make of it,
// before and after the loop comes round to show it, and each is shown whole
// in its own place.
TEST_F(MemoTest, EveryLineComesBackByteForByte) {
  std::string Long(10000, 'x');
  Long.replace(4095, 4, "\xF0\x9F\x98\x80");  // across where lines were once cut in pieces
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
    Check("shown");
  }
  // Each line as the screen shows it: controls as their pictures, frame marks
  // and stray bytes as replacement characters, every other character as
  // itself. Tall enough, the memo shows every row at once.
  Memo->SetBounds(10, 10, 300, 30000);
  const QString LongShown = QString::fromUtf8(Long);
  const std::vector<QString> Expected{
      u"plain"_s,
      u""_s,
      u"\u2400 looks like the picture of NUL"_s,
      u"\u2409\u2421\u2426\u2027 pictures of tab, DEL, 0x98, soft hyphen"_s,
      u"\u2424 and \u00B6 stand for the separators"_s,
      u"\uFFFDframe\uFFFDmarks"_s,
      u"bad \uFFFD\uFFFD bytes \uFFFD"_s,
      u"\uFEFFBOM, \uFFFD and \uFFFC"_s,
      u"a\u2400b\u2409c\u240Dd\u240Ae\u2421"_s,
      LongShown,
      u"after the long line"_s,
      LongShown + u"\uFFFD"_s,
      u"last"_s,
  };
  ASSERT_EQ(Expected.size(), Given.size());
  EXPECT_EQ(Edit()->Text().Rows(), static_cast<int>(Given.size()));
  // A failure names the first units shown.
  const auto Units = [](const QString& Text) {
    std::string Named;
    for (QChar C : Text.left(24)) {
      Named += " U+" + QString::number(C.unicode(), 16).toStdString();
    }
    return Named;
  };
  for (std::size_t I = 0; I < Given.size(); ++I) {
    const QString Line = ShownLine(static_cast<int>(I));
    EXPECT_TRUE(Line == Expected[I])
        << "line " << I << " is shown as" << Units(Line) << ", not" << Units(Expected[I]);
  }
  // Nothing is shown after the last line.
  EXPECT_EQ(Shown().back(), u"last"_s);
}

// A copy carries the characters the lines hold, whether the program added
// them or the user edited them since; NUL, which no text on a clipboard can
// carry, is copied as the picture the screen shows for it.
TEST_F(MemoTest, ACopyCarriesTheCharactersTheLinesHold) {
  std::string Long(5000, 'x');
  Long.replace(4094, 3, "\t\t\t");  // across where lines were once cut in pieces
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

  TypeAtEnd("!");  // an edit by the user keeps the characters it does not touch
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

// What an input method commits takes the place of the stretch round the
// caret it names, counted in characters; what it is still composing is
// shown, not kept.
TEST_F(MemoTest, AnInputMethodCommitsInPlaceOfWhatItReplaces) {
  struct TCase {
    int Start;
    int Length;
    const char* Line;
  };
  const TCase Cases[] = {
      {0, 0, "абвXгде"}, {-1, 1, "абXгде"}, {-2, 2, "аXгде"}, {-1, 2, "абXде"}, {0, 1, "абвXде"}};
  Focus();
  for (const TCase& Case : Cases) {
    Memo->Clear();
    Memo->Lines()->Add("абвгде");
    QCoreApplication::processEvents();
    Edit()->Select({0, 6}, {0, 6});  // after в
    // Asked as an input method asks.
    QInputMethodQueryEvent Query(Qt::ImCursorPosition | Qt::ImSurroundingText);
    QApplication::sendEvent(Edit(), &Query);
    EXPECT_EQ(Query.value(Qt::ImCursorPosition).toInt(), 3);
    EXPECT_EQ(Query.value(Qt::ImSurroundingText).toString(), QString("абвгде"));
    QInputMethodEvent Composing("x", {});
    QApplication::sendEvent(Edit(), &Composing);
    EXPECT_EQ(Memo->Lines()->Strings(0), "абвгде") << "composing only";
    QInputMethodEvent Commit;
    Commit.setCommitString("X", Case.Start, Case.Length);
    QApplication::sendEvent(Edit(), &Commit);
    EXPECT_EQ(Memo->Lines()->Strings(0), Case.Line) << Case.Start << ", " << Case.Length;
  }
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
// takes more; the widget that showed them, which shares them, does not
// outlive its window.
TEST_F(MemoTest, OutlivesItsWindowAndTakesItsLinesAlongWhenFreed) {
  auto* Panel = Make<TPanel>(Form, 0, 0, 400, 300);
  auto* OnPanel = new TMemo(Form);
  OnPanel->SetParent(Panel);
  OnPanel->SetBounds(10, 10, 200, 100);
  OnPanel->Lines()->Add("before");
  QCoreApplication::processEvents();
  const QPointer<Smt::TMemoWidget> Widget = WidgetAs<Smt::TMemoWidget>(*OnPanel);
  ASSERT_EQ(Widget->ShownRows(), std::vector<QString>{u"before"_s});

  Panel->Destroy();
  ASSERT_EQ(WidgetOf(*OnPanel), nullptr);
  FlushDeferredDeletes();
  EXPECT_TRUE(Widget.isNull()) << "the widget outlived its window";
  OnPanel->Lines()->Add("after");
  QCoreApplication::processEvents();
  ASSERT_EQ(OnPanel->Lines()->Count(), 2);
  EXPECT_EQ(OnPanel->Lines()->Strings(0), "before");
  EXPECT_EQ(OnPanel->Lines()->Strings(1), "after");

  OnPanel->Destroy();
}

}  // namespace
