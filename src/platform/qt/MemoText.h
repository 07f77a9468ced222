// How a memo's lines become the blocks of its document and back. Only the
// platform's .cpp files include this.
#pragma once

#include <QString>
#include <QTextCursor>
#include <string>
#include <utility>
#include <vector>

class QTextBlock;
class QTextDocument;

namespace Smt {

// What a line added to a TShownBlocks became.
struct TAddedLine {
  int Blocks = 1;
  // Whether the document's reading of the line gives the line back (it does
  // unless the line is not UTF-8); where it would not, the list keeps the
  // line itself.
  bool ReadsBack = true;
};

// The text of one insertion into a document: its blocks joined by line feeds.
// A line longer than a bounded piece spans several blocks, so that no layout
// ever works on more than a piece; those blocks are marked as continuing the
// line before them once the text is in the document. The text shows one
// character for each: nothing the document would take as a line or paragraph
// break is left, and nothing is drawn as nothing. Each character shown as
// another is marked with the one it stands for, so that a picture a line
// really holds is told apart from one that stands in for a control.
class TShownBlocks {
 public:
  // A line of the list, shown.
  TAddedLine AddLine(const std::string& Line);
  // Text the user pastes: its line breaks start lines, the rest is shown.
  void AddPasted(const QString& Text);
  void Clear();

  const QString& Text() const { return FText; }
  // Marks the blocks and the stand-ins once Text has been inserted at
  // Position. Every block the text made is marked: the first takes
  // FirstContinues (whether it goes on with the line before it), the others
  // start lines or continue them as the text's own pieces say.
  void Mark(QTextDocument& Document, int Position, bool FirstContinues) const;

 private:
  // A run of one character shown as another, by its place in Text.
  struct TStandIns {
    qsizetype Start;
    qsizetype Length;
    char16_t Code;
  };

  int AddHeld(const QString& Held);

  QString FText;
  std::vector<int> FContinuations;  // blocks, counted from the first
  std::vector<TStandIns> FStandIns;
  int FBlocks = 0;
  bool FLastIsEmptyLine = false;
};

// Whether a block goes on with the line before it.
bool ContinuesLine(const QTextBlock& Block);
// After an edit, the blocks from First to Last are marked as starting lines,
// but First, which goes on with the line before it where FirstContinues: a
// block the edit made begins at a line break that was typed or pasted, and
// one it merged keeps the place of its first part.
void MarkEdited(QTextDocument& Document, int First, int Last, bool FirstContinues);
// Whether the last block holds a line; if not, it is the place after the
// last line break, where the next line goes.
bool LastBlockIsLine(const QTextDocument& Document);
// Where each line of a document starts: a line is a block, and a long line
// the blocks that continue it too. Long lines are few, so only they are
// listed.
class TLineIndex {
 public:
  void Clear();
  // A line put after the last one.
  void Append(int Blocks);
  // The lines of a document as the user left it.
  void Read(const QTextDocument& Document);
  // The user's edit inside the last block made it a line, or left it none.
  void LastBlockEdited(const QTextDocument& Document);

  int Count() const { return FCount; }
  int FirstBlock(int Line) const;
  // Whether a block of the indexed document goes on with the line before it.
  bool Continues(int Block) const;
  // How many blocks up to and with Block go on with the line before them:
  // the breaks before Block's end that the lines do not have.
  int ContinuingThrough(int Block) const;

 private:
  int FCount = 0;
  bool FLastIsLine = false;
  // A line of several blocks, and the continuing blocks up to and with it.
  std::vector<std::pair<int, int>> FLong;
};

// The line that starts at a block, read back whole.
std::string LineAt(const QTextDocument& Document, int FirstBlock);
// The characters the lines hold between two positions, long lines whole, for
// the clipboard: NUL, which no text on a clipboard can carry, stays the
// picture the screen shows for it.
QString CopiedBetween(const QTextDocument& Document, int Start, int End);
// A long line's pieces meet at two caret places that the user sees as one:
// the end of one piece and the start of the next. Gives the other of the two
// for a caret at Position that goes on in the given direction, or Position
// itself where no pieces meet.
int AcrossPieces(const QTextDocument& Document, int Position, bool Forward);
// Whether the block at Position is one of a long line's pieces.
bool InLongLine(const QTextDocument& Document, int Position);
// Where a word move from Position ends (NextWord, PreviousWord, StartOfWord
// or EndOfWord), the pieces of its line taken as one: the document's own
// move, made in the text of the pieces around Position. Stays in the line: at
// its end (or start) it gives Position.
int WordMoveInLine(const QTextDocument& Document, int Position, QTextCursor::MoveOperation Move);
// The whole line at Position, from its first piece's start to its last
// piece's end.
std::pair<int, int> LineSpan(const QTextDocument& Document, int Position);
// Text typed at a caret takes the format of the character before it; after a
// stand-in it must not take the mark. Gives whether the caret had to change.
bool DropStandInMark(QTextCursor& Caret);

}  // namespace Smt
