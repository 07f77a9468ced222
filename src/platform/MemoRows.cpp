/*
 * Lays memo lines out as rows of cells and converts between text positions, rows and horizontal
 * coordinates. Layout builds a line's cells and row starts on first request and caches them; the
 * other queries rest on it. The cache is keyed by line number and does not notice edits, so Forget
 * has to follow a text change before the next query.
 */
#include "MemoRows.h"

#include <algorithm>
#include <utility>

#include "MemoChars.h"
#include "MemoWrap.h"

namespace Smt {

namespace {

// Laid-out lines kept between paints; a screenful is far fewer.
constexpr std::size_t kLayoutsKept = 1024;

}  // namespace

TMemoRows::TMemoRows(const TMemoText& Text, TShown Shown, TWidth Width)
    : FText(Text), FShown(std::move(Shown)), FWidth(std::move(Width)) {}

void TMemoRows::SetWrap(bool WordWrap, int Width) {
  Width = std::max(1, Width);
  // Without wrapping a layout does not depend on the width, so a resize then keeps the cache.
  if (WordWrap != FWordWrap || (WordWrap && Width != FWrapWidth)) {
    FLayouts.clear();
  }
  FWordWrap = WordWrap;
  FWrapWidth = Width;
}

void TMemoRows::Forget() {
  FLayouts.clear();
}

const TMemoRows::TLayout& TMemoRows::Layout(int Line) {
  if (const auto Found = FLayouts.find(Line); Found != FLayouts.end()) {
    return Found->second;
  }
  // A full cache is dropped whole, so a reference from an earlier call may not outlive a call for
  // another line.
  if (FLayouts.size() >= kLayoutsKept) {
    FLayouts.clear();
  }
  TLayout Made;
  const std::string_view Text = FText.Row(Line);
  Made.Bytes = Text.size();
  std::vector<TWrapCell> Wrap;
  for (std::size_t At = 0; At < Text.size();) {
    const std::size_t Next = NextChar(Text, At);
    const std::u16string Shown = FShown(Text.substr(At, Next - At));
    // At least 1, so that X strictly grows along a row, as the search in PosInRow expects.
    const int Width = std::max(1, FWidth(Shown));
    Made.Cells.push_back({At, Made.Shown.size(), 0, Width});
    Wrap.push_back({Width, Shown == u" "});
    Made.Shown += Shown;
    At = Next;
  }
  // Holds the index of each row's first cell. Unwrapped, even an empty line has one row, starting
  // at 0.
  Made.RowStarts = FWordWrap ? WrapRows(Wrap, FWrapWidth) : std::vector<std::size_t>{0};
  std::size_t Row = 0;
  int X = 0;
  for (std::size_t Cell = 0; Cell < Made.Cells.size(); ++Cell) {
    if (Row + 1 < Made.RowStarts.size() && Made.RowStarts[Row + 1] == Cell) {
      ++Row;
      X = 0;
    }
    // X is relative to the row: widths 8, 8, 8 with row starts 0 and 2 give X 0, 8, 0.
    Made.Cells[Cell].X = X;
    X += Made.Cells[Cell].Width;
  }
  FWidest = std::max(FWidest, FWordWrap ? 0 : X);
  return FLayouts.emplace(Line, std::move(Made)).first->second;
}

// Crosses whole lines at a time and stops at the first or last row of the text. From row 1 of a
// three-row line, 3 rows down uses up 2 to reach the next line's row 0, then goes 1 further.
TMemoRows::TRowPos TMemoRows::Advanced(TRowPos From, int Rows) {
  while (Rows > 0) {
    const int Left = RowCount(From.Line) - 1 - From.Row;
    if (Rows <= Left) {
      From.Row += Rows;
      return From;
    }
    if (From.Line + 1 >= FText.Rows()) {
      From.Row = RowCount(From.Line) - 1;
      return From;
    }
    Rows -= Left + 1;
    From = {From.Line + 1, 0};
  }
  while (Rows < 0) {
    if (-Rows <= From.Row) {
      From.Row += Rows;
      return From;
    }
    if (From.Line == 0) {
      return {0, 0};
    }
    Rows += From.Row + 1;
    From = {From.Line - 1, RowCount(From.Line - 1) - 1};
  }
  return From;
}

TMemoRows::TRowPos TMemoRows::LastRow() {
  const int Last = FText.Rows() - 1;
  return {Last, RowCount(Last) - 1};
}

TMemoRows::TRowPos TMemoRows::RowOf(TMemoPos Pos, int* X) {
  const TLayout& Lines = Layout(Pos.Line);
  const auto Cell =
      std::lower_bound(Lines.Cells.begin(), Lines.Cells.end(), Pos.Offset,
                       [](const TCell& Each, std::size_t Offset) { return Each.Offset < Offset; });
  const std::size_t Index = static_cast<std::size_t>(Cell - Lines.Cells.begin());
  // The last row starting at or before the cell. With row starts 0 and 5, cell 5 is on row 1, so a
  // position at a wrap belongs to the lower row.
  const auto Row = std::upper_bound(Lines.RowStarts.begin(), Lines.RowStarts.end(), Index) - 1;
  if (Index < Lines.Cells.size()) {
    *X = Cell->X;
  } else {
    *X = Lines.Cells.empty() ? 0 : Lines.Cells.back().X + Lines.Cells.back().Width;
  }
  return {Pos.Line, static_cast<int>(Row - Lines.RowStarts.begin())};
}

TMemoPos TMemoRows::RowEnd(TRowPos Row) {
  const TLayout& Lines = Layout(Row.Line);
  const auto Index = static_cast<std::size_t>(Row.Row);
  if (Index + 1 >= Lines.RowStarts.size()) {
    return {Row.Line, Lines.Bytes};
  }
  // The offset after the last cell already counts as the next row's start, so a wrapped row ends
  // in front of its last cell.
  return {Row.Line, Lines.Cells[Lines.RowStarts[Index + 1] - 1].Offset};
}

TMemoPos TMemoRows::PosInRow(TRowPos Row, int X) {
  const TLayout& Lines = Layout(Row.Line);
  const auto Index = static_cast<std::size_t>(Row.Row);
  const auto First = Lines.Cells.begin() + static_cast<std::ptrdiff_t>(Lines.First(Index));
  const auto End = Lines.Cells.begin() + static_cast<std::ptrdiff_t>(Lines.End(Index));
  // Finds the first cell whose middle is not left of X; doubling avoids rounding the half. For a
  // cell at 10 of width 5, X 12 lands before it and X 13 after it.
  const auto Cell = std::partition_point(
      First, End, [X](const TCell& Each) { return 2 * X > 2 * Each.X + Each.Width; });
  if (Cell != End) {
    return {Row.Line, Cell->Offset};
  }
  return RowEnd(Row);
}

// Scrolls no further than needed: a row above becomes the top, a row below becomes the last
// visible one.
TMemoRows::TRowPos TMemoRows::TopShowing(TRowPos Top, TRowPos Row, int Visible) {
  if (Row < Top) {
    return Row;
  }
  if (Advanced(Top, Visible - 1) < Row) {
    return Advanced(Row, -(Visible - 1));
  }
  return Top;
}

int TMemoRows::RowsBelow(TRowPos Top, TRowPos Row, int Limit) {
  if (Row < Top) {
    return -1;
  }
  TRowPos At = Top;
  for (int Index = 0; Index <= Limit; ++Index) {
    if (At == Row) {
      return Index;
    }
    const TRowPos Next = Advanced(At, 1);
    // Advanced stays put on the last row, which marks the end of the text.
    if (Next == At) {
      break;
    }
    At = Next;
  }
  return -1;
}

// Overshoots by a quarter of the width to leave context around X: with Left 0 and Width 100, X 100
// gives 25.
int LeftShowing(int Left, int X, int Width) {
  Width = std::max(1, Width);
  if (X < Left) {
    return std::max(0, X - Width / 4);
  }
  if (X >= Left + Width) {
    return X - Width + Width / 4;
  }
  return Left;
}

}  // namespace Smt
