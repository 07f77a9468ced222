// The memo edits as the desktop's own text fields do, long lines included.
// Random real keys, pastes and clicks go both to a memo and to the toolkit's
// plain text edit; after each step the memo's lines, and what it copies, must
// be those of the plain edit.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <cctype>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "MemoWidget.h"
#include "StdCtrls.h"
#include "support/TestForm.h"

using Smt::WidgetAs;

namespace {

// A long line's length: past the stretch a word move first looks at, and the
// length at which lines were once cut in pieces.
constexpr int kPiece = 4096;
// Seeds in ten runs of ten, each seed a walk of forty steps: four thousand
// steps in all.
constexpr unsigned kSeedsPerRun = 10;
constexpr int kSteps = 40;

// A key and its modifiers, named for the trace a failure prints.
struct TKey {
  Qt::Key Key;
  Qt::KeyboardModifiers Modifiers;
  const char* Name;
};

const TKey kKeys[] = {
    {Qt::Key_Left, Qt::NoModifier, "Left"},
    {Qt::Key_Right, Qt::NoModifier, "Right"},
    {Qt::Key_Left, Qt::ShiftModifier, "Shift+Left"},
    {Qt::Key_Right, Qt::ShiftModifier, "Shift+Right"},
    {Qt::Key_Left, Qt::ControlModifier, "Ctrl+Left"},
    {Qt::Key_Right, Qt::ControlModifier, "Ctrl+Right"},
    {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Left"},
    {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Right"},
    {Qt::Key_Backspace, Qt::NoModifier, "Backspace"},
    {Qt::Key_Delete, Qt::NoModifier, "Delete"},
    {Qt::Key_Backspace, Qt::ControlModifier, "Ctrl+Backspace"},
    {Qt::Key_Delete, Qt::ControlModifier, "Ctrl+Delete"},
    {Qt::Key_Return, Qt::NoModifier, "Return"},
    {Qt::Key_Home, Qt::ControlModifier, "Ctrl+Home"},
    {Qt::Key_End, Qt::ControlModifier, "Ctrl+End"},
    {Qt::Key_X, Qt::ControlModifier, "Ctrl+X"},
};

class MemoEditModelTest : public TShownFormTest {
 public:
  void SetUp() override {
    TShownFormTest::SetUp();
    Memo = Make<TMemo>(Form, 10, 10, 220, 160);
    Memo->SetScrollBars(ssVertical);
    Plain = new QPlainTextEdit(Smt::WidgetOf(*Form));
    Plain->setGeometry(240, 10, 220, 160);
    Plain->setUndoRedoEnabled(false);
    Plain->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Plain->setLineWrapMode(QPlainTextEdit::NoWrap);
  }

  Smt::TMemoWidget* Edit() const { return WidgetAs<Smt::TMemoWidget>(*Memo); }

  void Press(const TKey& Key, int Times = 1) {
    for (int I = 0; I < Times; ++I) {
      QTest::keyClick(Edit(), Key.Key, Key.Modifiers);
      QTest::keyClick(Plain, Key.Key, Key.Modifiers);
    }
  }
  void Type(const QString& Text) {
    QTest::keyClicks(Edit(), Text);
    QTest::keyClicks(Plain, Text);
  }
  void Paste(const QString& Text) {
    QGuiApplication::clipboard()->setText(Text);
    QTest::keyClick(Edit(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(Plain, Qt::Key_V, Qt::ControlModifier);
  }
  // What each copies of its selection.
  std::pair<QString, QString> Copies() {
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(Edit(), Qt::Key_C, Qt::ControlModifier);
    const QString Memo = QGuiApplication::clipboard()->text();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(Plain, Qt::Key_C, Qt::ControlModifier);
    return {Memo, QGuiApplication::clipboard()->text()};
  }

  // A place in the plain edit's text as the memo's line and byte offset.
  Smt::TMemoPos MemoPos(int Target) const {
    const QString Before = Plain->toPlainText().left(Target);
    const qsizetype LineStart = Before.lastIndexOf(u'\n') + 1;
    return {static_cast<int>(Before.count(u'\n')),
            static_cast<std::size_t>(Before.mid(LineStart).toUtf8().size())};
  }

  // Both carets to the same place in the text, as a click would put them.
  void PutCarets(int Target) {
    QTextCursor PlainCaret = Plain->textCursor();
    PlainCaret.setPosition(Target);
    Plain->setTextCursor(PlainCaret);
    Plain->ensureCursorVisible();
    const Smt::TMemoPos At = MemoPos(Target);
    Edit()->Select(At, At);
  }

  // Two or three clicks, real ones, on the character after Target in each.
  void ClickAt(int Target, int Clicks) {
    PutCarets(Target);
    // A pixel into the character: nearer its start than its end in either
    // edit, whose glyphs are placed a fraction of a pixel apart.
    const auto Click = [Clicks](QWidget* Viewport, QRect Before, QRect Next) {
      const bool Wide = Next.top() != Before.top() || Next.left() - Before.left() > 2;
      const QPoint At(Before.left() + (Wide ? 1 : 0), Before.center().y());
      QTest::mouseDClick(Viewport, Qt::LeftButton, {}, At);
      if (Clicks == 3) {
        QTest::mouseClick(Viewport, Qt::LeftButton, {}, At);
      }
    };
    const Smt::TMemoPos At = MemoPos(Target);
    Click(Edit()->viewport(), Edit()->CaretRect(At), Edit()->CaretRect(MemoPos(Target + 1)));
    QTextCursor After = Plain->textCursor();
    After.movePosition(QTextCursor::NextCharacter);
    Click(Plain->viewport(), Plain->cursorRect(), Plain->cursorRect(After));
  }

  // The plain edit's lines: each paragraph, but an empty last one, which is
  // only the place after the last line break.
  std::vector<std::string> PlainLines() const {
    std::vector<std::string> Lines;
    for (QTextBlock Block = Plain->document()->begin(); Block.isValid(); Block = Block.next()) {
      Lines.push_back(Block.text().toStdString());
    }
    if (!Lines.empty() && Lines.back().empty()) {
      Lines.pop_back();
    }
    return Lines;
  }
  std::vector<std::string> MemoLines() const {
    std::vector<std::string> Lines;
    for (int I = 0; I < Memo->Lines()->Count(); ++I) {
      Lines.push_back(Memo->Lines()->Strings(I));
    }
    return Lines;
  }

  // The lines as a failure shows them: lengths, and the start of each.
  static std::string Describe(const std::vector<std::string>& Lines) {
    std::ostringstream Out;
    Out << Lines.size() << " lines:";
    for (const std::string& Line : Lines) {
      Out << " [" << Line.size() << " " << Line.substr(0, 12) << "]";
    }
    return Out.str();
  }

  TMemo* Memo = nullptr;
  QPlainTextEdit* Plain = nullptr;
};

// Words and blanks, so that word moves have something to stop at, with runs
// long enough to straddle a piece boundary.
QString Words(std::mt19937& Random, int Length) {
  QString Text;
  std::uniform_int_distribution<int> WordLength(1, 9);
  std::uniform_int_distribution<int> Letter(0, 25);
  std::bernoulli_distribution LongWord(0.02);
  while (Text.size() < Length) {
    const int Count = LongWord(Random) ? 300 : WordLength(Random);
    for (int I = 0; I < Count; ++I) {
      Text += QChar(u'a' + Letter(Random));
    }
    Text += u' ';
  }
  Text.truncate(Length);
  return Text;
}

// A text to paste: a few lines, some of them at or just past a piece's
// length, so that edits land on the boundaries.
QString PasteText(std::mt19937& Random) {
  const int Lengths[] = {0, 1, 5, 40, kPiece - 3, kPiece, kPiece + 1, kPiece + 7, 2 * kPiece + 2};
  std::uniform_int_distribution<int> Pick(0, std::size(Lengths) - 1);
  std::uniform_int_distribution<int> LineCount(1, 3);
  QString Text;
  const int Lines = LineCount(Random);
  for (int I = 0; I < Lines; ++I) {
    if (I > 0) {
      Text += u'\n';
    }
    Text += Words(Random, Lengths[Pick(Random)]);
  }
  if (std::bernoulli_distribution(0.3)(Random)) {
    Text += u'\n';
  }
  return Text;
}

// Steps of one seed; the trace of a failure names each.
void Walk(MemoEditModelTest& Test, unsigned Seed, int Steps) {
  std::mt19937 Random(Seed);
  std::vector<std::string> Trace;
  std::uniform_int_distribution<int> Action(0, 99);
  std::uniform_int_distribution<int> KeyIndex(0, std::size(kKeys) - 1);
  std::uniform_int_distribution<int> Near(0, 9);
  for (int Step = 0; Step < Steps; ++Step) {
    const int A = Action(Random);
    std::ostringstream Done;
    if (A < 12) {
      const QString Text = PasteText(Random);
      Test.Paste(Text);
      Done << "paste " << Text.size();
    } else if (A < 22) {
      const QString Text = Words(Random, 1 + Near(Random));
      Test.Type(Text);
      Done << "type '" << Text.toStdString() << "'";
    } else if (A < 34) {
      // To a place near a piece boundary of the text as the plain edit holds
      // it, by as many Right presses as there are characters before it.
      const QString All = Test.Plain->toPlainText();
      int Target = std::uniform_int_distribution<int>(0, static_cast<int>(All.size()))(Random);
      const int LineStart = static_cast<int>(All.lastIndexOf(u'\n', Target - 1)) + 1;
      if (std::bernoulli_distribution(0.7)(Random)) {
        Target = std::min<int>(LineStart + kPiece - 5 + Near(Random), static_cast<int>(All.size()));
      }
      Test.PutCarets(Target);
      Done << "to " << Target;
    } else if (A < 40) {
      const QString All = Test.Plain->toPlainText();
      if (All.isEmpty()) {
        continue;
      }
      int Target = std::uniform_int_distribution<int>(0, static_cast<int>(All.size()) - 1)(Random);
      const int LineStart = static_cast<int>(All.lastIndexOf(u'\n', Target - 1)) + 1;
      if (std::bernoulli_distribution(0.7)(Random)) {
        Target =
            std::min<int>(LineStart + kPiece - 5 + Near(Random), static_cast<int>(All.size()) - 1);
      }
      const int Clicks = std::bernoulli_distribution(0.5)(Random) ? 2 : 3;
      Test.ClickAt(Target, Clicks);
      Done << (Clicks == 2 ? "double" : "triple") << " click at " << Target;
    } else {
      const TKey& Key = kKeys[KeyIndex(Random)];
      const int Times = Key.Key == Qt::Key_Left || Key.Key == Qt::Key_Right ? 1 + Near(Random) : 1;
      Test.Press(Key, Times);
      Done << Key.Name << " x" << Times;
    }
    Trace.push_back(Done.str());
    const auto Memo = Test.MemoLines();
    const auto Plain = Test.PlainLines();
    if (Memo != Plain) {
      std::ostringstream Steps;
      for (const std::string& Line : Trace) {
        Steps << "\n  " << Line;
      }
      FAIL() << "seed " << Seed << ", after step " << Step + 1 << ":" << Steps.str()
             << "\nmemo:  " << MemoEditModelTest::Describe(Memo)
             << "\nplain: " << MemoEditModelTest::Describe(Plain);
    }
    if (Test.Plain->textCursor().hasSelection()) {
      const auto [MemoCopy, PlainCopy] = Test.Copies();
      ASSERT_TRUE(MemoCopy == PlainCopy)
          << "seed " << Seed << ", after step " << Step + 1 << " (" << Done.str()
          << "): the memo copies " << MemoCopy.size() << " characters, the plain edit "
          << PlainCopy.size() << " [" << MemoCopy.toStdString() << "] vs ["
          << PlainCopy.toStdString() << "] text ["
          << Test.Plain->toPlainText().left(40).toStdString() << "]";
    }
  }
}

// A line of words, Length characters long.
std::string WordLine(int Length) {
  std::string Line;
  for (int I = 0; static_cast<int>(Line.size()) < Length; ++I) {
    Line += "w" + std::to_string(I) + " ";
  }
  Line.resize(static_cast<std::size_t>(Length));
  return Line;
}

// Edits across a long line's pieces that once changed its lines, each with
// the lines and the copy a user expects.
struct TPieceCase {
  const char* Name;
  std::string Pasted;
  std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> Keys;  // after the caret is placed
  int Caret;         // characters right of the text's start
  int Selected;      // then Shift+Right so often
  std::string Then;  // typed at the end, if anything
  std::vector<std::string> Lines;
  std::string Cut;  // what Ctrl+X leaves on the clipboard, where it is pressed
};

std::vector<TPieceCase> PieceCases() {
  const std::string L = WordLine(4198);
  const std::string Cross = std::string(4090, 'w') + " " + std::string(30, 'x') + " end";
  const auto Erased = [](std::string Text, std::size_t At, std::size_t Count,
                         const std::string& Put = "") { return Text.replace(At, Count, Put); };
  using K = std::pair<Qt::Key, Qt::KeyboardModifiers>;
  const K Delete{Qt::Key_Delete, Qt::NoModifier};
  const K Backspace{Qt::Key_Backspace, Qt::NoModifier};
  const K Cut{Qt::Key_X, Qt::ControlModifier};
  return {
      {"Delete across the boundary",
       "first\n" + L,
       {Delete},
       6 + 4086,
       20,
       "",
       {"first", Erased(L, 4086, 20)},
       ""},
      {"typing over it",
       "first\n" + L,
       {},
       6 + 4086,
       20,
       "x",
       {"first", Erased(L, 4086, 20, "x")},
       ""},
      {"Ctrl+X across it",
       "first\n" + L,
       {Cut},
       6 + 4086,
       20,
       "",
       {"first", Erased(L, 4086, 20)},
       L.substr(4086, 20)},
      {"Backspace joining the next line", L + "\nnext", {Backspace}, 4199, 0, "", {L + "next"}, ""},
      {"Delete at the long line's end", L + "\nnext", {Delete}, 4198, 0, "", {L + "next"}, ""},
      {"typing over the break", L + "\nnext", {}, 4198, 1, "y", {L + "ynext"}, ""},
      {"from a short line into a second piece",
       "short\nmid\n" + L,
       {Delete},
       2,
       4 + 4 + 4100,
       "",
       {"sh" + L.substr(4100)},
       ""},
      {"Ctrl+Right over a straddling word",
       Cross,
       {{Qt::Key_Right, Qt::ControlModifier}},
       4091,
       0,
       "|",
       {Erased(Cross, 4122, 0, "|")},
       ""},
      {"Ctrl+Left over it",
       Cross,
       {{Qt::Key_Left, Qt::ControlModifier}},
       4122,
       0,
       "|",
       {Erased(Cross, 4091, 0, "|")},
       ""},
      {"Ctrl+Delete over it",
       Cross,
       {{Qt::Key_Delete, Qt::ControlModifier}},
       4091,
       0,
       "",
       {Erased(Cross, 4091, 31)},
       ""},
      {"Ctrl+Backspace over it",
       Cross,
       {{Qt::Key_Backspace, Qt::ControlModifier}},
       4122,
       0,
       "",
       {Erased(Cross, 4091, 31)},
       ""},
      {"Ctrl+Shift+Right then Ctrl+X",
       Cross,
       {{Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier}, Cut},
       4091,
       0,
       "",
       {Erased(Cross, 4091, 31)},
       std::string(30, 'x') + " "},
  };
}

class MemoPieceCase : public MemoEditModelTest, public ::testing::WithParamInterface<TPieceCase> {};

TEST_P(MemoPieceCase, GivesTheLinesAUserExpects) {
  const TPieceCase& Case = GetParam();
  QGuiApplication::clipboard()->setText(QString::fromStdString(Case.Pasted));
  QTest::keyClick(Edit(), Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(Edit(), Qt::Key_Home, Qt::ControlModifier);
  for (int I = 0; I < Case.Caret; ++I) {
    QTest::keyClick(Edit(), Qt::Key_Right);
  }
  for (int I = 0; I < Case.Selected; ++I) {
    QTest::keyClick(Edit(), Qt::Key_Right, Qt::ShiftModifier);
  }
  QGuiApplication::clipboard()->clear();
  for (const auto& [Key, Modifiers] : Case.Keys) {
    QTest::keyClick(Edit(), Key, Modifiers);
  }
  QTest::keyClicks(Edit(), QString::fromStdString(Case.Then));
  EXPECT_EQ(MemoLines(), Case.Lines) << Describe(MemoLines());
  if (!Case.Cut.empty()) {
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), Case.Cut);
  }
}

INSTANTIATE_TEST_SUITE_P(Edits, MemoPieceCase, ::testing::ValuesIn(PieceCases()),
                         [](const auto& Info) {
                           std::string Name;
                           for (const char C : std::string(Info.param.Name)) {
                             Name += std::isalnum(static_cast<unsigned char>(C)) ? C : '_';
                           }
                           return Name;
                         });

// Clicks far into a long line: the word and the line are the user's.
TEST_F(MemoEditModelTest, ClicksSelectWordsAndLinesOfLongLines) {
  const std::string Cross = std::string(4090, 'w') + " " + std::string(30, 'x') + " end";
  QGuiApplication::clipboard()->setText(QString::fromStdString(Cross + "\nnext"));
  QTest::keyClick(Edit(), Qt::Key_V, Qt::ControlModifier);
  const auto ClickOn = [this](std::size_t Offset, bool Triple) {
    Edit()->Select({0, Offset}, {0, Offset});
    const QPoint At = Edit()->CaretRect().center() + QPoint(2, 0);
    QTest::mouseDClick(Edit()->viewport(), Qt::LeftButton, {}, At);
    if (Triple) {
      QTest::mouseClick(Edit()->viewport(), Qt::LeftButton, {}, At);
    }
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(Edit(), Qt::Key_C, Qt::ControlModifier);
    return QGuiApplication::clipboard()->text().toStdString();
  };
  EXPECT_EQ(ClickOn(kPiece + 2, false), std::string(30, 'x'));
  EXPECT_EQ(ClickOn(kPiece + 10, true), Cross + "\n");
}

// A long line wraps as one line: at the spaces between words, each row as
// full as the width allows, whatever the line's length, however it came.
TEST_F(MemoEditModelTest, ALongLineWrapsAtItsSpacesAsOneLine) {
  std::string Line;
  for (int I = 0; static_cast<int>(Line.size()) < 3 * kPiece; ++I) {
    Line += "w" + std::to_string(I * 7 % 1000) + (I % 5 == 0 ? "abcdef " : " ");
  }
  QGuiApplication::clipboard()->setText(QString::fromStdString(Line));
  QTest::keyClick(Edit(), Qt::Key_V, Qt::ControlModifier);
  // Typed into the middle too, so that the line is the user's edit.
  Edit()->Select({0, 2 * kPiece}, {0, 2 * kPiece});
  QTest::keyClicks(Edit(), "typed ");
  Line.insert(2 * kPiece, "typed ");
  ASSERT_EQ(MemoLines(), std::vector<std::string>{Line});

  // The rows are measured here character by character, as they are drawn:
  // without kerning, to a 64th of a pixel.
  QFont Font = Edit()->font();
  Font.setKerning(false);
  const QFontMetricsF Metrics(Font);
  const auto Width = [&Metrics](const QString& Text) {
    qreal Sum = 0;
    for (const QChar C : Text) {
      Sum += Metrics.horizontalAdvance(C);
    }
    return Sum;
  };
  constexpr qreal kRounding = 0.1;
  // The memo's margins are the same on both sides. Tall enough to show every
  // row at once.
  const int Room = Edit()->viewport()->width() - 2 * Edit()->CaretRect({0, 0}).left();
  Edit()->resize(Edit()->width(), 100000);
  const std::vector<QString> Rows = Edit()->ShownRows();
  const QString Whole = QString::fromStdString(Line);
  QString Shown;
  for (std::size_t Row = 0; Row < Rows.size() && Shown.size() < Whole.size(); ++Row) {
    const QString& Text = Rows[Row];
    ASSERT_TRUE(Whole.mid(Shown.size()).startsWith(Text)) << "row " << Row;
    Shown += Text;
    if (Shown.size() == Whole.size()) {
      break;
    }
    EXPECT_TRUE(Text.endsWith(u' '))
        << "row " << Row << " breaks a word: ..." << Text.right(12).toStdString();
    const QString Rest = Whole.mid(Shown.size());
    const QString NextWord = Rest.left(Rest.indexOf(u' '));
    EXPECT_GT(Width(Text + NextWord), Room - kRounding)
        << "row " << Row << " had room for the next word";
    EXPECT_LE(Width(Text.trimmed()), Room + kRounding)
        << "row " << Row << " is wider than the memo";
  }
  EXPECT_EQ(Shown.toStdString(), Line);
  EXPECT_GT(Rows.size(), std::size_t{3 * kPiece / 60}) << "the line wrapped into rows";
}

// A screen reader hears the lines the list holds: a long line as one line,
// a control character as itself, in the offsets of that text.
TEST_F(MemoEditModelTest, AListenerHearsTheLinesTheListHolds) {
  const std::string L = WordLine(4198);
  Memo->Lines()->Add("first");
  Memo->Lines()->Add(L);
  Memo->Lines()->Add("a\tb\x01");
  QCoreApplication::sendPostedEvents();
  const QString Expected = QString::fromStdString("first\n" + L + "\na\tb\x01");
  QAccessibleInterface* Account = QAccessible::queryAccessibleInterface(Edit());
  ASSERT_NE(Account, nullptr);
  QAccessibleTextInterface* Text = Account->textInterface();
  ASSERT_NE(Text, nullptr);
  EXPECT_TRUE(Account->state().multiLine && Account->state().editable &&
              Account->state().selectableText);
  ASSERT_EQ(Text->characterCount(), Expected.size());
  EXPECT_TRUE(Text->text(0, Text->characterCount()) == Expected);

  int Start = 0;
  int End = 0;
  EXPECT_EQ(Text->textAtOffset(6 + 4100, QAccessible::LineBoundary, &Start, &End).toStdString(),
            L + "\n");
  EXPECT_EQ(std::pair(Start, End), std::pair(6, 6 + 4199));
  EXPECT_EQ(Text->textAtOffset(6 + 4096, QAccessible::CharBoundary, &Start, &End),
            QString(QChar(L[4096])));
  EXPECT_EQ(Text->textAtOffset(6 + 4199 + 1, QAccessible::CharBoundary, &Start, &End),
            QString("\t"));

  EXPECT_TRUE(
      Text->textAtOffset(Expected.size(), QAccessible::CharBoundary, &Start, &End).isEmpty());
  EXPECT_EQ(std::pair(Start, End), std::pair(-1, -1)) << "past the end";
  Start = End = 7;
  Text->selection(0, &Start, &End);
  EXPECT_EQ(std::pair(Start, End), std::pair(0, 0)) << "no selection";
  // A character's box ends where the next one's begins.
  const QRect Char = Text->characterRect(1);
  EXPECT_EQ(Char.right() + 1, Text->characterRect(2).left());
  EXPECT_GT(Char.width(), 1);

  // A selection made through the bus is the one a copy takes.
  Text->setSelection(0, 6 + 4090, 6 + 4100);
  Text->selection(0, &Start, &End);
  EXPECT_EQ(std::pair(Start, End), std::pair(6 + 4090, 6 + 4100));
  EXPECT_EQ(Text->cursorPosition(), 6 + 4100) << "the caret at the selection's end";
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(Edit(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), L.substr(4090, 10));
  QTest::keyClick(Edit(), Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Text->cursorPosition(), Expected.size());

  // Text put in through the bus goes where its offset says.
  auto* Editable = static_cast<QAccessibleEditableTextInterface*>(
      Account->interface_cast(QAccessible::EditableTextInterface));
  ASSERT_NE(Editable, nullptr);
  Editable->insertText(6 + 4096, "Z");
  EXPECT_EQ(Memo->Lines()->Strings(1), L.substr(0, 4096) + "Z" + L.substr(4096));
  Editable->deleteText(5, 6 + 4097);
  EXPECT_EQ(MemoLines(), (std::vector<std::string>{"first" + L.substr(4096), "a\tb\x01"}));
}

// A screen reader that points outside the list hears of no character, and
// one that asks for a stretch to be shown sees both of its ends.
TEST_F(MemoEditModelTest, AListenerPointsAndScrollsAsOnScreen) {
  for (int I = 0; I < 60; ++I) {
    Memo->Lines()->Add("line " + std::to_string(I));
  }
  QCoreApplication::sendPostedEvents();
  QTest::keyClick(Edit(), Qt::Key_Home, Qt::ControlModifier);
  QAccessibleInterface* Account = QAccessible::queryAccessibleInterface(Edit());
  ASSERT_NE(Account, nullptr);
  QAccessibleTextInterface* Text = Account->textInterface();
  ASSERT_NE(Text, nullptr);

  const QPoint Outside = Edit()->viewport()->mapToGlobal(QPoint(-5, -5));
  EXPECT_EQ(Text->offsetAtPoint(Outside), -1);
  const QPoint Inside = Edit()->viewport()->mapToGlobal(QPoint(2, 2));
  EXPECT_EQ(Text->offsetAtPoint(Inside), 0);

  // The stretch starts on the last line in sight and ends a few lines below.
  // Each line "line N" is 6 or 7 characters and a break: offsets counted
  // here, not by the memo.
  const auto LineOffset = [](int Line) {
    int Offset = 0;
    for (int I = 0; I < Line; ++I) {
      Offset += static_cast<int>(("line " + std::to_string(I)).size()) + 1;
    }
    return Offset;
  };
  const auto InSight = [this](int Line) {
    return Edit()->viewport()->rect().contains(Edit()->CaretRect({Line, 0}).center());
  };
  int Last = 0;
  while (InSight(Last + 1)) {
    ++Last;
  }
  const int Start = LineOffset(Last);
  const int End = LineOffset(Last + 4);
  ASSERT_FALSE(InSight(Last + 4));
  Text->scrollToSubstring(Start, End);
  EXPECT_TRUE(InSight(Last + 4)) << "the end of the stretch is shown";
  EXPECT_TRUE(InSight(Last)) << "and so is its start";
}

// The last row may be a line though it holds nothing: a line added empty;
// and a long line the user shortens stays a line.
TEST_F(MemoEditModelTest, AnEmptyLastRowCanBeALine) {
  Memo->Lines()->Add("x");
  Memo->Lines()->Add("y");
  Memo->Lines()->Add("");
  QCoreApplication::sendPostedEvents();
  // A break typed before the first line has the lines read again.
  QTest::keyClick(Edit(), Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(Edit(), Qt::Key_Return);
  EXPECT_EQ(MemoLines(), (std::vector<std::string>{"", "x", "y", ""}));

  Memo->Clear();
  const std::string L = WordLine(kPiece + 4);
  Memo->Lines()->Add(L);
  QCoreApplication::sendPostedEvents();
  QTest::keyClick(Edit(), Qt::Key_End, Qt::ControlModifier);
  for (int I = 0; I < 4; ++I) {
    QTest::keyClick(Edit(), Qt::Key_Backspace);
  }
  EXPECT_EQ(MemoLines(), (std::vector<std::string>{L.substr(0, kPiece)}));
  QTest::keyClick(Edit(), Qt::Key_Return);
  QTest::keyClick(Edit(), Qt::Key_Backspace);
  EXPECT_EQ(MemoLines(), (std::vector<std::string>{L.substr(0, kPiece)}));
}

class MemoEditModelRun : public MemoEditModelTest,
                         public ::testing::WithParamInterface<unsigned> {};

TEST_P(MemoEditModelRun, RandomEditsKeepTheLinesOfAPlainEdit) {
  const unsigned First = GetParam() * kSeedsPerRun + 1;
  for (unsigned Seed = First; Seed < First + kSeedsPerRun; ++Seed) {
    Press({Qt::Key_A, Qt::ControlModifier, ""});
    Press({Qt::Key_Delete, Qt::NoModifier, ""});
    Walk(*this, Seed, kSteps);
    if (HasFailure()) {
      return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, MemoEditModelRun, ::testing::Range(0U, 10U));

}  // namespace
