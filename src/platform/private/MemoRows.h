// Where a memo's rows fall: each line laid out into cells, one per character,
// and wrapped into rows, only for the lines a view asks about, so that a
// million lines cost what a screenful does. Both systems' memo views draw
// from it. Plain C++, so that it is tested natively.
#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "MemoText.h"

namespace Smt {

class TMemoRows {
 public:
  struct TCell {
    std::size_t Offset;  // of its character in the line
    std::size_t Shown;   // of its first unit in the line's shown text
    int X;               // from its row's start
    int Width;
  };
  struct TLayout {
    std::u16string Shown;
    std::vector<TCell> Cells;
    std::vector<std::size_t> RowStarts;  // cell indices
    std::size_t Bytes = 0;

    // The cells of a row: [First, End).
    std::size_t First(std::size_t Row) const { return RowStarts[Row]; }
    std::size_t End(std::size_t Row) const {
      return Row + 1 < RowStarts.size() ? RowStarts[Row + 1] : Cells.size();
    }
    // The units of the shown text that cells [First, End) draw.
    std::size_t ShownAt(std::size_t Cell) const {
      return Cell < Cells.size() ? Cells[Cell].Shown : Shown.size();
    }
  };
  // A row on screen: a line and one of its wrapped rows.
  struct TRowPos {
    int Line = 0;
    int Row = 0;
    friend auto operator<=>(const TRowPos&, const TRowPos&) = default;
  };

  // How a character is drawn (one cell's text), and how wide that is.
  using TShown = std::function<std::u16string(std::string_view Char)>;
  using TWidth = std::function<int(std::u16string_view Shown)>;

  TMemoRows(const TMemoText& Text, TShown Shown, TWidth Width);

  // Rows wrap at Width pixels, or not at all.
  void SetWrap(bool WordWrap, int Width);
  bool WordWrap() const { return FWordWrap; }
  // After an edit, or once characters measure otherwise: every line is laid
  // out again when next asked for.
  void Forget();
  void ForgetLine(int Line) { FLayouts.erase(Line); }

  const TLayout& Layout(int Line);
  int RowCount(int Line) { return static_cast<int>(Layout(Line).RowStarts.size()); }
  // Rows further down (or up, for a negative count), stopping at the text's
  // first and last rows.
  TRowPos Advanced(TRowPos From, int Rows);
  TRowPos LastRow();
  // Where a place is: its row, and its x from the row's start.
  TRowPos RowOf(TMemoPos Pos, int* X);
  // The place nearest x in a row: past a character's middle is after it.
  TMemoPos PosInRow(TRowPos Row, int X);
  // Where the caret goes at a row's end: before the last character of a
  // wrapped row (the place after it shows at the next row's start).
  TMemoPos RowEnd(TRowPos Row);
  // A view of Visible rows: the top that shows the last row at the bottom;
  // the top nearest Top that shows Row; how many rows Row is below Top, or
  // -1 where it is above Top or more than Limit rows below.
  TRowPos MaxTop(int Visible) { return Advanced(LastRow(), -(Visible - 1)); }
  TRowPos TopShowing(TRowPos Top, TRowPos Row, int Visible);
  int RowsBelow(TRowPos Top, TRowPos Row, int Limit);

  // The widest line laid out so far, unwrapped.
  int Widest() const { return FWidest; }
  void ForgetWidest() { FWidest = 0; }

 private:
  const TMemoText& FText;
  TShown FShown;
  TWidth FWidth;
  std::unordered_map<int, TLayout> FLayouts;
  bool FWordWrap = true;
  int FWrapWidth = 1;
  int FWidest = 0;
};

// The scroll to the right, from Left, that shows x in a view Width wide:
// a quarter of the width beyond it, so that typing on does not scroll at
// every character.
int LeftShowing(int Left, int X, int Width);

}  // namespace Smt
