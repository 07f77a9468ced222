#include "MemoWrap.h"

namespace Smt {

std::vector<std::size_t> WrapRows(const std::vector<TWrapCell>& Cells, int Width) {
  std::vector<std::size_t> Starts{0};
  std::size_t Start = 0;
  int RowWidth = 0;
  // Where a break after the row's last space would be, and the width of the
  // cells after it.
  std::size_t AfterSpace = 0;
  int SinceSpace = 0;
  for (std::size_t Cell = 0; Cell < Cells.size(); ++Cell) {
    const TWrapCell& Each = Cells[Cell];
    if (Each.Space) {
      RowWidth += Each.Width;
      AfterSpace = Cell + 1;
      SinceSpace = 0;
      continue;
    }
    if (RowWidth + Each.Width > Width && Cell > Start) {
      if (AfterSpace > Start && AfterSpace <= Cell) {
        Start = AfterSpace;
        RowWidth = SinceSpace;
      } else {
        Start = Cell;
        RowWidth = 0;
        SinceSpace = 0;
      }
      Starts.push_back(Start);
      AfterSpace = Start;
      // The word carried over may itself be too wide: it breaks again.
      if (RowWidth + Each.Width > Width && Cell > Start) {
        Start = Cell;
        RowWidth = 0;
        SinceSpace = 0;
        Starts.push_back(Start);
        AfterSpace = Start;
      }
    }
    RowWidth += Each.Width;
    SinceSpace += Each.Width;
  }
  return Starts;
}

}  // namespace Smt
