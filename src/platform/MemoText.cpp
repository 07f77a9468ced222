// The memo's lines as blocks of its document.
#include "MemoText.h"

#include <QStringView>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <iterator>

namespace {

// Turns memo lines into blocks of a text document and back. ShownText swaps characters that would
// draw nothing or split a block for visible ones, and TShownBlocks gathers the result, cutting
// long lines into several blocks. Once that text is in the document, Mark sets the block states
// that tell a continued line from a new one. TLineIndex, LineAt and ShownBetween depend on those
// states to find whole lines again.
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

bool IsLineBreak(QChar C) {
  const char16_t Code = C.unicode();
  return Code == u'\n' || Code == u'\r' || Code == 0x2028 || Code == 0x2029;
}

}  // namespace

// Each character is replaced by exactly one other, so length and positions stay the same. A tab,
// 0x09, becomes U+2409.
QString ShownText(QString Text) {
  for (QChar& C : Text) {
    const char16_t Code = C.unicode();
    if (Code < 0x20) {
      C = QChar(static_cast<char16_t>(kControlPictures + Code));
    } else if (Code == 0x7F) {
      C = QChar(kDeletePicture);
    } else if (Code == 0x98) {
      C = QChar(kUnassignedShown);
    } else if (Code == 0xAD) {
      C = QChar(kSoftHyphenShown);
    } else if (Code == 0x2028) {
      C = QChar(kLineSeparatorShown);
    } else if (Code == 0x2029) {
      C = QChar(kParagraphSeparatorShown);
    } else if (Code == kFrameStart || Code == kFrameEnd) {
      C = QChar::ReplacementCharacter;
    }
  }
  return Text;
}

std::string LineFromShown(QString Text) {
  for (QChar& C : Text) {
    const char16_t Code = C.unicode();
    if (Code >= kControlPictures && Code < kControlPictures + 0x20) {
      C = QChar(static_cast<char16_t>(Code - kControlPictures));
    } else if (Code == kDeletePicture) {
      C = QChar(char16_t{0x7F});
    } else if (Code == kUnassignedShown) {
      C = QChar(char16_t{0x98});
    } else if (Code == kSoftHyphenShown) {
      C = QChar(char16_t{0xAD});
    }
  }
  return Text.toUtf8().toStdString();
}

TAddedLine TShownBlocks::AddLine(const std::string& Line) {
  const QString Shown =
      ShownText(QString::fromUtf8(Line.data(), static_cast<qsizetype>(Line.size())));
  TAddedLine Added;
  Added.Blocks = AddShown(Shown);
  // False when the line would come back changed, for example one that holds U+2409 itself, which
  // reads back as a tab.
  Added.ReadsBack = LineFromShown(Shown) == Line;
  FLastIsEmptyLine = Shown.isEmpty();
  return Added;
}

// Splits the raw text before ShownText runs, as that would replace the breaks with pictures. A CR
// LF pair counts as one break, and a break at the end adds an empty block: "a\n" gives "a" and "".
void TShownBlocks::AddPasted(const QString& Text) {
  qsizetype From = 0;
  for (;;) {
    qsizetype To = From;
    while (To < Text.size() && !IsLineBreak(Text[To])) {
      ++To;
    }
    AddShown(ShownText(Text.mid(From, To - From)));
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
  FBlocks = 0;
  FLastIsEmptyLine = false;
}

// Cuts the text into pieces and returns how many blocks it added. 10000 plain characters give
// 4096, 4096 and 1808, the last two noted as continuations. The loop runs once even for empty
// text, so an empty line still gets its block.
int TShownBlocks::AddShown(const QString& Shown) {
  const int First = FBlocks;
  qsizetype From = 0;
  do {
    qsizetype Length = std::min(kPieceLength, Shown.size() - From);
    // A character outside the Basic Multilingual Plane stays in one piece.
    if (From + Length < Shown.size() && Shown[From + Length].isLowSurrogate()) {
      --Length;
    }
    // The break goes before each block but the first, so FText never ends with a surplus one.
    if (FBlocks > 0) {
      FText += QChar(u'\n');
    }
    if (From > 0) {
      FContinuations.push_back(FBlocks);
    }
    FText += QStringView(Shown).mid(From, Length);
    ++FBlocks;
    From += Length;
  } while (From < Shown.size());
  return FBlocks - First;
}

// First is the document's number for the block where this text begins; the noted numbers count
// from zero. The text must be in the document already.
void TShownBlocks::Mark(QTextDocument& Document, int First) const {
  for (int Block : FContinuations) {
    Document.findBlockByNumber(First + Block).setUserState(kContinuesLine);
  }
  if (FLastIsEmptyLine) {
    Document.findBlockByNumber(First + FBlocks - 1).setUserState(kEmptyLine);
  }
}

bool LastBlockIsLine(const QTextDocument& Document) {
  const QTextBlock Last = Document.lastBlock();
  // A block's length includes its separator, so an empty block has length 1 and counts only by its
  // state.
  return Last.length() > 1 || Last.userState() == kEmptyLine || Last.userState() == kContinuesLine;
}

void TLineIndex::Clear() {
  FCount = 0;
  FLong.clear();
}

void TLineIndex::Append(int Blocks) {
  if (Blocks > 1) {
    // Only lines of several blocks are stored, each with the running total of extra blocks up to
    // and including it. Lines of 1, 3, 1 and 2 blocks give (1, 2) and (3, 3).
    FLong.emplace_back(FCount, (FLong.empty() ? 0 : FLong.back().second) + Blocks - 1);
  }
  ++FCount;
}

void TLineIndex::Read(const QTextDocument& Document) {
  Clear();
  int Continuing = 0;
  for (QTextBlock Block = Document.begin(); Block.isValid(); Block = Block.next()) {
    // The first block starts a line whatever its state.
    if (FCount == 0 || Block.userState() != kContinuesLine) {
      ++FCount;
      continue;
    }
    ++Continuing;
    // The first continuation of a line adds its entry; later ones raise the total in it.
    if (FLong.empty() || FLong.back().first != FCount - 1) {
      FLong.emplace_back(FCount - 1, Continuing);
    } else {
      FLong.back().second = Continuing;
    }
  }
  if (!LastBlockIsLine(Document)) {
    --FCount;
  }
}

int TLineIndex::FirstBlock(int Line) const {
  const auto After = std::lower_bound(FLong.begin(), FLong.end(), std::pair(Line, 0));
  return Line + (After == FLong.begin() ? 0 : std::prev(After)->second);
}

std::string LineAt(const QTextDocument& Document, int FirstBlock) {
  QTextBlock Block = Document.findBlockByNumber(FirstBlock);
  QString Line = Block.text();
  for (Block = Block.next(); Block.isValid() && Block.userState() == kContinuesLine;
       Block = Block.next()) {
    Line += Block.text();
  }
  return LineFromShown(Line);
}

QString ShownBetween(const QTextDocument& Document, int Start, int End) {
  QString Text;
  for (QTextBlock Block = Document.findBlock(Start); Block.isValid() && Block.position() <= End;
       Block = Block.next()) {
    // A break is written only where a new line starts inside the range, so a long line's pieces
    // join up again.
    if (Block.position() > Start && Block.userState() != kContinuesLine) {
      Text += QChar(u'\n');
    }
    const int From = std::max(Start - Block.position(), 0);
    // Leaves out the block's separator. For blocks "abc" and "de", positions 1 to 5 give "bc", a
    // break and "d".
    const int To = std::min(End - Block.position(), Block.length() - 1);
    Text += Block.text().mid(From, To - From);
  }
  return Text;
}
