// A memo's text as the user edits it: its lines, the caret and the selection,
// and the edits and moves that do not depend on how the text is laid out.
// Plain C++, so that it is tested natively.
#pragma once

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MemoStore.h"

namespace Smt {

// A place between two characters: a line and a byte offset in it.
struct TMemoPos {
  int Line = 0;
  std::size_t Offset = 0;
  friend auto operator<=>(const TMemoPos&, const TMemoPos&) = default;
};

enum class TMemoMove { CharLeft, CharRight, WordLeft, WordRight, LineStart, LineEnd, Start, End };

// The text holds at least one row for the caret. The list's lines are those
// rows, but for the last when it is empty and came from a line break the
// user typed: that is where the next line goes, as in a list of lines.
class TMemoText {
 public:
  TMemoText();

  // The list of lines.
  int Count() const { return FStore.Count() - (FLastIsLine ? 0 : 1); }
  std::string Strings(int Index) const;
  void Add(std::string_view Line);
  void Clear();
  std::size_t BytesUsed() const { return FStore.BytesUsed(); }

  // The rows the user sees and edits.
  int Rows() const { return FStore.Count(); }
  std::string_view Row(int Index) const { return FStore.Line(Index); }

  TMemoPos Caret() const { return FCaret; }
  TMemoPos Anchor() const { return FAnchor; }
  bool HasSelection() const { return FCaret != FAnchor; }
  TMemoPos SelStart() const { return std::min(FCaret, FAnchor); }
  TMemoPos SelEnd() const { return std::max(FCaret, FAnchor); }
  // A place made valid: in the text, on a character's boundary.
  TMemoPos Clamped(TMemoPos Pos) const;
  // Puts the caret at Pos; the anchor stays where Extend.
  void MoveTo(TMemoPos Pos, bool Extend);
  void Select(TMemoPos Anchor, TMemoPos Caret);
  void SelectAll();
  // Where a move from Pos ends.
  TMemoPos Moved(TMemoPos Pos, TMemoMove Move) const;
  // A key's move: without Extend a character move over a selection ends at
  // its edge.
  void Move(TMemoMove Move, bool Extend);
  // The word, run of spaces or run of other characters around Pos.
  std::pair<TMemoPos, TMemoPos> WordAt(TMemoPos Pos) const;

  // The selection's text, one entry per row it touches.
  std::vector<std::string_view> Selected() const;
  // Replaces the selection by lines (at least one): the caret after them.
  void Insert(const std::vector<std::string>& Lines);
  void Backspace();
  void Delete();

 private:
  void Replace(TMemoPos From, TMemoPos To, const std::vector<std::string>& Lines);

  TMemoStore FStore;
  bool FLastIsLine = false;
  TMemoPos FCaret;
  TMemoPos FAnchor;
};

}  // namespace Smt
