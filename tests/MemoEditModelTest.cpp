// A long line is one line to the user, whatever the memo keeps it in. Random
// real keys, pastes and cuts go both to a memo and to a plain text edit that
// holds every line in one paragraph; after each step the memo's lines, and
// what it copies, must be those of the plain edit.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "StdCtrls.h"
#include "support/TestForm.h"

using Smt::WidgetAs;

namespace {

// Where a long line's first piece ends.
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

  QPlainTextEdit* Edit() const { return WidgetAs<QPlainTextEdit>(*Memo); }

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

  // Both carets to the same place in the text, as a click would put them.
  // The memo's place is found by walking its blocks beside the plain text:
  // where a block ends and the text has no line break, a piece ends.
  void PutCarets(int Target) {
    const QString All = Plain->toPlainText();
    QTextCursor PlainCaret = Plain->textCursor();
    PlainCaret.setPosition(Target);
    Plain->setTextCursor(PlainCaret);
    int InText = 0;
    int InMemo = Target;
    for (QTextBlock Block = Edit()->document()->begin(); Block.isValid(); Block = Block.next()) {
      InText += static_cast<int>(Block.text().size());
      if (InText >= Target) {
        break;
      }
      if (All[InText] == u'\n') {
        ++InText;
      } else {
        ++InMemo;  // a separator the text does not have
      }
    }
    QTextCursor MemoCaret = Edit()->textCursor();
    MemoCaret.setPosition(InMemo);
    Edit()->setTextCursor(MemoCaret);
    Edit()->ensureCursorVisible();
    Plain->ensureCursorVisible();
  }

  // Two or three clicks, real ones, on the character after Target in each.
  void ClickAt(int Target, int Clicks) {
    PutCarets(Target);
    const auto Click = [Clicks](QPlainTextEdit* Edit) {
      QTextCursor After = Edit->textCursor();
      const QRect Before = Edit->cursorRect();
      After.movePosition(QTextCursor::NextCharacter);
      const QRect Next = Edit->cursorRect(After);
      const int X = Next.top() == Before.top() ? (Before.left() + Next.left()) / 2 : Before.left();
      const QPoint At(X, Before.center().y());
      QTest::mouseDClick(Edit->viewport(), Qt::LeftButton, {}, At);
      if (Clicks == 3) {
        QTest::mouseClick(Edit->viewport(), Qt::LeftButton, {}, At);
      }
    };
    Click(Edit());
    Click(Plain);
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
      ASSERT_TRUE(MemoCopy == PlainCopy) << "seed " << Seed << ", after step " << Step + 1 << " ("
                                         << Done.str() << "): the memo copies " << MemoCopy.size()
                                         << " characters, the plain edit " << PlainCopy.size();
    }
  }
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
