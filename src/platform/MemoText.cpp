/*
 * Keeps the memo's rows with a caret and an anchor, and carries out movement, selection and
 * editing on them. The selection is the text between anchor and caret, in either order. Moved only
 * computes a target, which Move and the deleting methods then use; insertions and deletions at the
 * caret all end in Replace. There is at least one row at all times, and FLastIsLine tells whether
 * the last one is a line already or an empty row waiting for the next Add.
 */
#include "MemoText.h"

#include <algorithm>
#include <stdexcept>

#include "MemoChars.h"

namespace Smt {

namespace {

TCharKind KindAt(std::string_view Row, std::size_t Offset) {
  return KindOf(Row.substr(Offset, NextChar(Row, Offset) - Offset));
}

}  // namespace

// The caret, clamping and End all need a row to stand on, so an empty text is one empty row.
TMemoText::TMemoText() {
  FStore.Append({});
}

std::string TMemoText::Strings(int Index) const {
  if (Index < 0 || Index >= Count()) {
    throw std::out_of_range("TMemoText::Strings");
  }
  return std::string(FStore.Line(Index));
}

void TMemoText::Add(std::string_view Line) {
  if (FLastIsLine) {
    FStore.Append(Line);
  } else {
    // The waiting row is filled rather than followed by another: after Clear, one Add leaves one
    // row, not two.
    FStore.Replace(Rows() - 1, 1, {std::string(Line)});
    FLastIsLine = true;
  }
}

void TMemoText::Clear() {
  FStore.Clear();
  FStore.Append({});
  FLastIsLine = false;
  FCaret = FAnchor = {};
}

TMemoPos TMemoText::Clamped(TMemoPos Pos) const {
  Pos.Line = std::clamp(Pos.Line, 0, Rows() - 1);
  const std::string_view Line = Row(Pos.Line);
  Pos.Offset = std::min(Pos.Offset, Line.size());
  // Inside a character: back to its start.
  if (Pos.Offset < Line.size() && NextChar(Line, PrevChar(Line, Pos.Offset)) > Pos.Offset) {
    Pos.Offset = PrevChar(Line, Pos.Offset);
  }
  return Pos;
}

void TMemoText::MoveTo(TMemoPos Pos, bool Extend) {
  FCaret = Clamped(Pos);
  // Extending leaves the anchor where it was, so the selection stretches to the new caret;
  // otherwise it collapses.
  if (!Extend) {
    FAnchor = FCaret;
  }
}

void TMemoText::Select(TMemoPos Anchor, TMemoPos Caret) {
  FAnchor = Clamped(Anchor);
  FCaret = Clamped(Caret);
}

void TMemoText::SelectAll() {
  Select({}, Moved({}, TMemoMove::End));
}

TMemoPos TMemoText::Moved(TMemoPos Pos, TMemoMove Move) const {
  const std::string_view Line = Row(Pos.Line);
  const bool First = Pos.Line == 0;
  const bool Last = Pos.Line == Rows() - 1;
  switch (Move) {
    case TMemoMove::CharLeft:
      if (Pos.Offset == 0) {
        // A line break counts as one step: left of a line's start is the end of the line before.
        return First ? Pos : TMemoPos{Pos.Line - 1, Row(Pos.Line - 1).size()};
      }
      return {Pos.Line, PrevChar(Line, Pos.Offset)};
    case TMemoMove::CharRight:
      if (Pos.Offset == Line.size()) {
        return Last ? Pos : TMemoPos{Pos.Line + 1, 0};
      }
      return {Pos.Line, NextChar(Line, Pos.Offset)};
    case TMemoMove::WordLeft: {
      if (Pos.Offset == 0) {
        return First ? Pos : TMemoPos{Pos.Line - 1, Row(Pos.Line - 1).size()};
      }
      std::size_t At = Pos.Offset;
      // Blanks left of the caret go first, then one run of a single kind: in "foo  bar", offset 5
      // moves to 0.
      while (At > 0 && KindAt(Line, PrevChar(Line, At)) == TCharKind::Space) {
        At = PrevChar(Line, At);
      }
      if (At > 0) {
        const TCharKind Kind = KindAt(Line, PrevChar(Line, At));
        while (At > 0 && KindAt(Line, PrevChar(Line, At)) == Kind) {
          At = PrevChar(Line, At);
        }
      }
      return {Pos.Line, At};
    }
    case TMemoMove::WordRight: {
      if (Pos.Offset == Line.size()) {
        return Last ? Pos : TMemoPos{Pos.Line + 1, 0};
      }
      std::size_t At = Pos.Offset;
      // Skips the run under the caret and then the blanks behind it, landing on the next word: in
      // "foo  bar", 0 moves to 5. Starting on a blank skips only blanks.
      const TCharKind Kind = KindAt(Line, At);
      if (Kind != TCharKind::Space) {
        while (At < Line.size() && KindAt(Line, At) == Kind) {
          At = NextChar(Line, At);
        }
      }
      while (At < Line.size() && KindAt(Line, At) == TCharKind::Space) {
        At = NextChar(Line, At);
      }
      return {Pos.Line, At};
    }
    case TMemoMove::LineStart:
      return {Pos.Line, 0};
    case TMemoMove::LineEnd:
      return {Pos.Line, Line.size()};
    case TMemoMove::Start:
      return {};
    case TMemoMove::End:
      return {Rows() - 1, Row(Rows() - 1).size()};
  }
  return Pos;
}

void TMemoText::Move(TMemoMove Move, bool Extend) {
  // With a selection, a plain left or right step goes to that edge of it instead of moving one
  // character from the caret.
  if (!Extend && HasSelection() && (Move == TMemoMove::CharLeft || Move == TMemoMove::CharRight)) {
    MoveTo(Move == TMemoMove::CharLeft ? SelStart() : SelEnd(), false);
    return;
  }
  MoveTo(Moved(FCaret, Move), Extend);
}

// Returns the run of one kind around Pos, which may also be blanks or punctuation: offset 2 in "ab
// cd" gives 2 to 4. An empty line gives an empty range.
std::pair<TMemoPos, TMemoPos> TMemoText::WordAt(TMemoPos Pos) const {
  Pos = Clamped(Pos);
  const std::string_view Line = Row(Pos.Line);
  if (Line.empty()) {
    return {Pos, Pos};
  }
  // Past the end the word is the last one.
  std::size_t Start = Pos.Offset < Line.size() ? Pos.Offset : PrevChar(Line, Line.size());
  const TCharKind Kind = KindAt(Line, Start);
  while (Start > 0 && KindAt(Line, PrevChar(Line, Start)) == Kind) {
    Start = PrevChar(Line, Start);
  }
  std::size_t End = Start;
  while (End < Line.size() && KindAt(Line, End) == Kind) {
    End = NextChar(Line, End);
  }
  return {{Pos.Line, Start}, {Pos.Line, End}};
}

// Returns one view per row touched, cut at both ends: from row 0 offset 2 to row 1 offset 1 of
// "abcd" and "ef" gives "cd" and "e". The views refer to the stored text, so use them before the
// next edit. Without a selection there is one empty view.
std::vector<std::string_view> TMemoText::Selected() const {
  const TMemoPos From = SelStart();
  const TMemoPos To = SelEnd();
  std::vector<std::string_view> Lines;
  for (int Line = From.Line; Line <= To.Line; ++Line) {
    const std::string_view Text = Row(Line);
    const std::size_t Start = Line == From.Line ? From.Offset : 0;
    const std::size_t End = Line == To.Line ? To.Offset : Text.size();
    Lines.push_back(Text.substr(Start, End - Start));
  }
  return Lines;
}

// Needs From not after To, and at least one line. Putting "X" and "Y" between offset 2 of "abcd"
// and offset 1 of a following "efgh" makes "abX" and "Yfgh", with the caret after the Y.
void TMemoText::Replace(TMemoPos From, TMemoPos To, const std::vector<std::string>& Lines) {
  // Head and Tail are copies because the store changes before the edit is complete.
  const std::string Head(Row(From.Line).substr(0, From.Offset));
  const std::string Tail(Row(To.Line).substr(To.Offset));
  // Taken before the store changes, since the edit may alter the number of rows.
  const bool TouchesLast = To.Line == Rows() - 1;
  std::vector<std::string> Made = Lines;
  Made.front().insert(0, Head);
  // Measured after Head goes in and before Tail: for a single line Head is part of the caret's
  // offset, and Tail has to stay behind the caret.
  const std::size_t CaretOffset = Made.back().size();
  Made.back() += Tail;
  FStore.Replace(From.Line, To.Line - From.Line + 1, Made);
  FCaret = FAnchor = {From.Line + static_cast<int>(Made.size()) - 1, CaretOffset};
  // A last row the user emptied is where the next line goes.
  if (TouchesLast) {
    FLastIsLine = !Row(Rows() - 1).empty();
  }
}

void TMemoText::Insert(const std::vector<std::string>& Lines) {
  // Replace needs a line to join Head and Tail to, so an empty list becomes one empty line and
  // just removes the selection.
  Replace(SelStart(), SelEnd(), Lines.empty() ? std::vector<std::string>(1) : Lines);
}

void TMemoText::Backspace() {
  if (HasSelection()) {
    Replace(SelStart(), SelEnd(), {std::string()});
  } else if (const TMemoPos From = Moved(FCaret, TMemoMove::CharLeft); From != FCaret) {
    Replace(From, FCaret, {std::string()});
  }
}

void TMemoText::Delete() {
  if (HasSelection()) {
    Replace(SelStart(), SelEnd(), {std::string()});
  } else if (const TMemoPos To = Moved(FCaret, TMemoMove::CharRight); To != FCaret) {
    Replace(FCaret, To, {std::string()});
  }
}

}  // namespace Smt
