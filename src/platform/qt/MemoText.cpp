// The memo's lines as blocks of its document.
#include "MemoText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVariant>
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

namespace Smt {

namespace {

constexpr char16_t kControlPictures = 0x2400;  // U+2400..U+241F stand for 0x00..0x1F
constexpr char16_t kDeletePicture = 0x2421;
constexpr char16_t kLineSeparatorShown = 0x2424;
// The one byte Windows-1251 leaves unassigned reads as U+0098, a control
// that draws nothing, and a soft hyphen draws nothing mid-line either.
constexpr char16_t kUnassignedShown = 0x2426;
constexpr char16_t kSoftHyphenShown = 0x2027;
constexpr char16_t kParagraphSeparatorShown = 0x00B6;
// The document takes these two as frame marks and starts a block at each.
constexpr char16_t kFrameStart = 0xFDD0;
constexpr char16_t kFrameEnd = 0xFDD1;

// Laying out a block costs more than its length once it wraps; a piece this
// long lays out in a few milliseconds.
constexpr qsizetype kPieceLength = 4096;

// Block states beyond the default.
constexpr int kContinuesLine = 1;  // the block goes on with the line before it
constexpr int kEmptyLine = 2;      // an empty last block that is a line of its own

// The character a run of stand-ins stands for, kept in its format.
constexpr int kStandsFor = QTextFormat::UserProperty;

QChar ShownChar(QChar C) {
  const char16_t Code = C.unicode();
  if (Code < 0x20) {
    return QChar(static_cast<char16_t>(kControlPictures + Code));
  }
  switch (Code) {
    case 0x7F:
      return QChar(kDeletePicture);
    case 0x98:
      return QChar(kUnassignedShown);
    case 0xAD:
      return QChar(kSoftHyphenShown);
    case 0x2028:
      return QChar(kLineSeparatorShown);
    case 0x2029:
      return QChar(kParagraphSeparatorShown);
    case kFrameStart:
    case kFrameEnd:
      return QChar::ReplacementCharacter;
    default:
      return C;
  }
}

// Appends the characters that block positions [From, To) hold: a stand-in
// gives back what it stands for, unless it is NUL and the text is copied.
void AppendHeld(QString& Text, const QTextBlock& Block, int From, int To, bool Copied) {
  for (QTextBlock::iterator It = Block.begin(); !It.atEnd(); ++It) {
    const QTextFragment Fragment = It.fragment();
    const int Start = std::max(Fragment.position() - Block.position(), From);
    const int End = std::min(Fragment.position() - Block.position() + Fragment.length(), To);
    if (Start >= End) {
      continue;
    }
    const qsizetype First = Text.size();
    Text += Fragment.text().mid(Start - (Fragment.position() - Block.position()), End - Start);
    const QVariant StandsFor = Fragment.charFormat().property(kStandsFor);
    if (!StandsFor.isValid() || (Copied && StandsFor.toInt() == 0)) {
      continue;
    }
    const QChar Held(static_cast<char16_t>(StandsFor.toInt()));
    const QChar Shown = ShownChar(Held);
    // Text typed after a stand-in takes its format but stands for itself.
    for (qsizetype I = First; I < Text.size(); ++I) {
      if (Text[I] == Shown) {
        Text[I] = Held;
      }
    }
  }
}

bool IsLineBreak(QChar C) {
  const char16_t Code = C.unicode();
  return Code == u'\n' || Code == u'\r' || Code == 0x2028 || Code == 0x2029;
}

}  // namespace

TAddedLine TShownBlocks::AddLine(const std::string& Line) {
  const QString Held = QString::fromUtf8(Line.data(), static_cast<qsizetype>(Line.size()));
  TAddedLine Added;
  Added.Blocks = AddHeld(Held);
  Added.ReadsBack = Held.toUtf8().toStdString() == Line;
  FLastIsEmptyLine = Held.isEmpty();
  return Added;
}

void TShownBlocks::AddPasted(const QString& Text) {
  qsizetype From = 0;
  for (;;) {
    qsizetype To = From;
    while (To < Text.size() && !IsLineBreak(Text[To])) {
      ++To;
    }
    AddHeld(Text.mid(From, To - From));
    if (To == Text.size()) {
      break;
    }
    From = To + 1;
    if (Text[To] == u'\r' && From < Text.size() && Text[From] == u'\n') {
      ++From;
    }
  }
  FLastIsEmptyLine = false;
}

void TShownBlocks::Clear() {
  FText.clear();
  FContinuations.clear();
  FStandIns.clear();
  FBlocks = 0;
  FLastIsEmptyLine = false;
}

int TShownBlocks::AddHeld(const QString& Held) {
  const int First = FBlocks;
  qsizetype From = 0;
  do {
    qsizetype Length = std::min(kPieceLength, Held.size() - From);
    // A character outside the Basic Multilingual Plane stays in one piece.
    if (From + Length < Held.size() && Held[From + Length].isLowSurrogate()) {
      --Length;
    }
    if (FBlocks > 0) {
      FText += QChar(u'\n');
    }
    if (From > 0) {
      FContinuations.push_back(FBlocks);
    }
    // Copied whole, then the few characters the screen shows as others are
    // swapped in place: a pasted line may be megabytes long.
    const qsizetype Start = FText.size();
    FText.append(QStringView(Held).mid(From, Length));
    QChar* Piece = FText.data() + Start;
    for (qsizetype I = 0; I < Length; ++I) {
      const QChar Shown = ShownChar(Piece[I]);
      if (Shown == Piece[I]) {
        continue;
      }
      const char16_t Code = Piece[I].unicode();
      if (!FStandIns.empty() && FStandIns.back().Code == Code &&
          FStandIns.back().Start + FStandIns.back().Length == Start + I) {
        ++FStandIns.back().Length;
      } else {
        FStandIns.push_back({Start + I, 1, Code});
      }
      Piece[I] = Shown;
    }
    ++FBlocks;
    From += Length;
  } while (From < Held.size());
  return FBlocks - First;
}

void TShownBlocks::Mark(QTextDocument& Document, int Position, bool FirstContinues) const {
  QTextBlock Block = Document.findBlock(Position);
  auto Continuation = FContinuations.begin();
  for (int I = 0; I < FBlocks && Block.isValid(); ++I, Block = Block.next()) {
    bool Continues = I == 0 && FirstContinues;
    if (Continuation != FContinuations.end() && *Continuation == I) {
      Continues = true;
      ++Continuation;
    }
    int State = Continues ? kContinuesLine : -1;
    if (I == FBlocks - 1 && FLastIsEmptyLine && !Continues) {
      State = kEmptyLine;
    }
    if (Block.userState() != State) {
      Block.setUserState(State);
    }
  }
  QTextCursor Run(&Document);
  for (const TStandIns& StandIns : FStandIns) {
    Run.setPosition(Position + static_cast<int>(StandIns.Start));
    Run.setPosition(Position + static_cast<int>(StandIns.Start + StandIns.Length),
                    QTextCursor::KeepAnchor);
    QTextCharFormat Format;
    Format.setProperty(kStandsFor, static_cast<int>(StandIns.Code));
    Run.mergeCharFormat(Format);
  }
}

bool ContinuesLine(const QTextBlock& Block) {
  return Block.userState() == kContinuesLine;
}

void MarkEdited(QTextDocument& Document, int First, int Last, bool FirstContinues) {
  QTextBlock Block = Document.findBlockByNumber(First);
  for (int Number = First; Number <= Last && Block.isValid(); ++Number, Block = Block.next()) {
    const int State = Number == First && FirstContinues ? kContinuesLine : -1;
    if (Block.userState() != State) {
      Block.setUserState(State);
    }
  }
}

bool LastBlockIsLine(const QTextDocument& Document) {
  const QTextBlock Last = Document.lastBlock();
  return Last.length() > 1 || Last.userState() == kEmptyLine || Last.userState() == kContinuesLine;
}

void TLineIndex::Clear() {
  FCount = 0;
  FLastIsLine = false;
  FLong.clear();
}

void TLineIndex::Append(int Blocks) {
  if (Blocks > 1) {
    FLong.emplace_back(FCount, (FLong.empty() ? 0 : FLong.back().second) + Blocks - 1);
  }
  ++FCount;
  FLastIsLine = true;
}

void TLineIndex::LastBlockEdited(const QTextDocument& Document) {
  const bool IsLine = LastBlockIsLine(Document);
  if (IsLine != FLastIsLine) {
    FCount += IsLine ? 1 : -1;
    FLastIsLine = IsLine;
  }
}

void TLineIndex::Read(const QTextDocument& Document) {
  Clear();
  int Continuing = 0;
  for (QTextBlock Block = Document.begin(); Block.isValid(); Block = Block.next()) {
    if (FCount == 0 || Block.userState() != kContinuesLine) {
      ++FCount;
      continue;
    }
    ++Continuing;
    if (FLong.empty() || FLong.back().first != FCount - 1) {
      FLong.emplace_back(FCount - 1, Continuing);
    } else {
      FLong.back().second = Continuing;
    }
  }
  FLastIsLine = LastBlockIsLine(Document);
  if (!FLastIsLine) {
    --FCount;
  }
}

int TLineIndex::FirstBlock(int Line) const {
  const auto After = std::lower_bound(FLong.begin(), FLong.end(), std::pair(Line, 0));
  return Line + (After == FLong.begin() ? 0 : std::prev(After)->second);
}

namespace {

// A long line's first block is its line number plus the blocks that continue
// the long lines before it; the index of the first long line that starts at
// or after Block.
std::size_t LongLineFrom(const std::vector<std::pair<int, int>>& Long, int Block) {
  const auto Start = [&Long](std::size_t I) {
    return Long[I].first + (I == 0 ? 0 : Long[I - 1].second);
  };
  std::size_t Low = 0;
  std::size_t High = Long.size();
  while (Low < High) {
    const std::size_t Middle = Low + (High - Low) / 2;
    if (Start(Middle) < Block) {
      Low = Middle + 1;
    } else {
      High = Middle;
    }
  }
  return Low;
}

}  // namespace

bool TLineIndex::Continues(int Block) const {
  // The long line before Block's own continues up to its line number plus the
  // count with its blocks.
  const std::size_t After = LongLineFrom(FLong, Block);
  return After > 0 && Block <= FLong[After - 1].first + FLong[After - 1].second;
}

int TLineIndex::ContinuingThrough(int Block) const {
  const std::size_t After = LongLineFrom(FLong, Block + 1);
  if (After == 0) {
    return 0;
  }
  const auto& [Line, Through] = FLong[After - 1];
  // Blocks past the long line's last one add nothing.
  return std::min(Through, Block - Line);
}

std::string LineAt(const QTextDocument& Document, int FirstBlock) {
  QTextBlock Block = Document.findBlockByNumber(FirstBlock);
  QString Line;
  AppendHeld(Line, Block, 0, Block.length() - 1, false);
  for (Block = Block.next(); Block.isValid() && Block.userState() == kContinuesLine;
       Block = Block.next()) {
    AppendHeld(Line, Block, 0, Block.length() - 1, false);
  }
  return Line.toUtf8().toStdString();
}

QString CopiedBetween(const QTextDocument& Document, int Start, int End) {
  QString Text;
  for (QTextBlock Block = Document.findBlock(Start); Block.isValid() && Block.position() <= End;
       Block = Block.next()) {
    if (Block.position() > Start && Block.userState() != kContinuesLine) {
      Text += QChar(u'\n');
    }
    const int From = std::max(Start - Block.position(), 0);
    const int To = std::min(End - Block.position(), Block.length() - 1);
    AppendHeld(Text, Block, From, To, true);
  }
  return Text;
}

int AcrossPieces(const QTextDocument& Document, int Position, bool Forward) {
  QTextBlock Block = Document.findBlock(Position);
  // An emptied piece is crossed too.
  if (Forward) {
    while (Position == Block.position() + Block.length() - 1 && Block.next().isValid() &&
           Block.next().userState() == kContinuesLine) {
      Block = Block.next();
      Position = Block.position();
    }
  } else {
    while (Position == Block.position() && Block.userState() == kContinuesLine &&
           Block.previous().isValid()) {
      Block = Block.previous();
      Position = Block.position() + Block.length() - 1;
    }
  }
  return Position;
}

bool InLongLine(const QTextDocument& Document, int Position) {
  const QTextBlock Block = Document.findBlock(Position);
  return ContinuesLine(Block) || (Block.next().isValid() && ContinuesLine(Block.next()));
}

int WordMoveInLine(const QTextDocument& Document, int Position, QTextCursor::MoveOperation Move) {
  const bool Forward = Move == QTextCursor::NextWord || Move == QTextCursor::EndOfWord;
  // A word's ends depend on the characters beside them only, so the move is
  // made in the text of the piece at Position, its neighbours in the line and
  // a margin of the pieces beyond; one that reaches the margin's edge goes on
  // from there.
  constexpr int kMargin = 64;
  QTextDocument Window;
  for (;;) {
    const QTextBlock Block = Document.findBlock(Position);
    const QTextBlock First = ContinuesLine(Block) ? Block.previous() : Block;
    const QTextBlock Last =
        Block.next().isValid() && ContinuesLine(Block.next()) ? Block.next() : Block;
    const QTextBlock Before = ContinuesLine(First) ? First.previous() : QTextBlock();
    const QTextBlock After =
        Last.next().isValid() && ContinuesLine(Last.next()) ? Last.next() : QTextBlock();

    QString Text;
    std::vector<std::pair<int, int>> Starts;  // each part's place in Text and in Document
    const auto Take = [&](const QTextBlock& Piece, int From, int To) {
      Starts.emplace_back(static_cast<int>(Text.size()), Piece.position() + From);
      Text += Piece.text().mid(From, To - From);
    };
    if (Before.isValid()) {
      const int Length = Before.length() - 1;
      Take(Before, std::max(Length - kMargin, 0), Length);
    }
    for (QTextBlock Piece = First;; Piece = Piece.next()) {
      Take(Piece, 0, Piece.length() - 1);
      if (Piece == Last) {
        break;
      }
    }
    if (After.isValid()) {
      Take(After, 0, std::min(After.length() - 1, kMargin));
    }
    const auto InDocument = [&Starts](int Offset) {
      const auto Part = std::prev(std::upper_bound(
          Starts.begin(), Starts.end(), Offset,
          [](int Value, const std::pair<int, int>& Start) { return Value < Start.first; }));
      return Part->second + Offset - Part->first;
    };
    // Where the caret sits at the place two pieces meet, the later piece's
    // start is the place in Text.
    int At = 0;
    for (const auto& [InText, InDoc] : Starts) {
      if (InDoc <= Position) {
        At = InText + Position - InDoc;
      }
    }

    Window.setPlainText(Text);
    QTextCursor Cursor(&Window);
    Cursor.setPosition(At);
    Cursor.movePosition(Move);
    const int Moved = Cursor.position();
    if (Forward && Moved == Text.size() && After.isValid()) {
      Position = InDocument(Moved);
      continue;
    }
    if (!Forward && Moved == 0 && Before.isValid()) {
      Position = InDocument(0);
      continue;
    }
    return InDocument(Moved);
  }
}

std::pair<int, int> LineSpan(const QTextDocument& Document, int Position) {
  QTextBlock First = Document.findBlock(Position);
  while (ContinuesLine(First) && First.previous().isValid()) {
    First = First.previous();
  }
  QTextBlock Last = Document.findBlock(Position);
  while (Last.next().isValid() && ContinuesLine(Last.next())) {
    Last = Last.next();
  }
  return {First.position(), Last.position() + Last.length() - 1};
}

bool DropStandInMark(QTextCursor& Caret) {
  if (Caret.hasSelection() || !Caret.charFormat().hasProperty(kStandsFor)) {
    return false;
  }
  QTextCharFormat Plain = Caret.charFormat();
  Plain.clearProperty(kStandsFor);
  Caret.setCharFormat(Plain);
  return true;
}

}  // namespace Smt
