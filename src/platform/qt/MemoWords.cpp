#include "MemoWords.h"

#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstddef>
#include <vector>

#include "MemoChars.h"

namespace Smt {

namespace {

// Drawn as nothing, or taken by a text document as a break: shown as a
// picture.
char16_t ShownInstead(char16_t Code) {
  switch (Code) {
    case 0x98:  // the one byte Windows-1251 leaves unassigned
      return 0x2426;
    case 0xAD:  // a soft hyphen, invisible mid-line
      return 0x2027;
    case 0x2028:
      return 0x2424;
    case 0x2029:
      return 0x00B6;
    case 0xFDD0:
    case 0xFDD1:
      return 0xFFFD;
    default:
      return Code;
  }
}

// A stretch of a line as shown text, each unit's place in the line's bytes
// beside it (one more for the stretch's end).
struct TStretch {
  QString Text;
  std::vector<std::size_t> Offsets;
  bool AtLineStart = false;
  bool AtLineEnd = false;

  int UnitAt(std::size_t Offset) const {
    int Unit = 0;
    while (Unit + 1 < static_cast<int>(Offsets.size()) && Offsets[Unit] < Offset) {
      ++Unit;
    }
    return Unit;
  }
};

// Span characters either side of Pos.
TStretch StretchAround(std::string_view Line, std::size_t Pos, int Span) {
  std::size_t From = Pos;
  for (int I = 0; I < Span && From > 0; ++I) {
    From = PrevChar(Line, From);
  }
  TStretch Stretch;
  Stretch.AtLineStart = From == 0;
  std::size_t At = From;
  for (int I = 0; I < 2 * Span && At < Line.size(); ++I) {
    const std::size_t Next = NextChar(Line, At);
    const std::u16string Shown = ShownForQt(Line.substr(At, Next - At));
    for (std::size_t Unit = 0; Unit < Shown.size(); ++Unit) {
      Stretch.Offsets.push_back(At);
    }
    Stretch.Text += QtText(Shown);
    At = Next;
  }
  Stretch.Offsets.push_back(At);
  Stretch.AtLineEnd = At == Line.size();
  return Stretch;
}

// A word's ends depend only on the characters near them: the document's own
// moves are made in a stretch around Pos, widened while an end lands on the
// stretch's edge inside the line.
template <class Move>
auto InStretch(std::string_view Line, std::size_t Pos, Move Moving) {
  for (int Span = 256;; Span *= 4) {
    const TStretch Stretch = StretchAround(Line, Pos, Span);
    QTextDocument Document;
    Document.setPlainText(Stretch.Text);
    QTextCursor Cursor(&Document);
    Cursor.setPosition(Stretch.UnitAt(Pos));
    Moving(Cursor);
    const int Low = std::min(Cursor.anchor(), Cursor.position());
    const int High = std::max(Cursor.anchor(), Cursor.position());
    const bool Open = (Low == 0 && !Stretch.AtLineStart) ||
                      (High == static_cast<int>(Stretch.Text.size()) && !Stretch.AtLineEnd);
    if (!Open) {
      return std::pair(Stretch.Offsets[Cursor.anchor()], Stretch.Offsets[Cursor.position()]);
    }
  }
}

}  // namespace

std::u16string ShownForQt(std::string_view Char) {
  std::u16string Shown = ShownChar(Char);
  if (Shown.size() == 1) {
    Shown[0] = ShownInstead(Shown[0]);
  }
  return Shown;
}

std::vector<std::string> PastedLinesOf(const QString& Text) {
  std::u16string Units(reinterpret_cast<const char16_t*>(Text.utf16()),
                       static_cast<std::size_t>(Text.size()));
  std::replace_if(
      Units.begin(), Units.end(), [](char16_t Unit) { return Unit == 0x2028 || Unit == 0x2029; },
      u'\n');
  return PastedLines(Units);
}

TMemoPos WordMoved(const TMemoText& Text, TMemoPos Pos, bool Forward) {
  Pos = Text.Clamped(Pos);
  const std::string_view Line = Text.Row(Pos.Line);
  if (Forward && Pos.Offset == Line.size()) {
    return Pos.Line + 1 < Text.Rows() ? TMemoPos{Pos.Line + 1, 0} : Pos;
  }
  if (!Forward && Pos.Offset == 0) {
    return Pos.Line > 0 ? TMemoPos{Pos.Line - 1, Text.Row(Pos.Line - 1).size()} : Pos;
  }
  const auto [Anchor, Caret] = InStretch(Line, Pos.Offset, [Forward](QTextCursor& Cursor) {
    Cursor.movePosition(Forward ? QTextCursor::NextWord : QTextCursor::PreviousWord);
  });
  return {Pos.Line, Caret};
}

std::pair<TMemoPos, TMemoPos> WordAround(const TMemoText& Text, TMemoPos Pos) {
  Pos = Text.Clamped(Pos);
  const std::string_view Line = Text.Row(Pos.Line);
  if (Line.empty()) {
    return {Pos, Pos};
  }
  const auto [Anchor, Caret] = InStretch(
      Line, Pos.Offset, [](QTextCursor& Cursor) { Cursor.select(QTextCursor::WordUnderCursor); });
  return {TMemoPos{Pos.Line, Anchor}, TMemoPos{Pos.Line, Caret}};
}

}  // namespace Smt
