// Where a long line wraps: at word boundaries, or anywhere in a word wider
// than the row. Plain C++, so that it is tested natively.
#pragma once

#include <cstddef>
#include <vector>

namespace Smt {

struct TWrapCell {
  int Width;
  bool Space;
};

// The index of each row's first cell (the first row starts at 0). Spaces
// after a word stay on its row even past Width, so that no row starts with
// the space that broke it; a row holds at least one cell.
std::vector<std::size_t> WrapRows(const std::vector<TWrapCell>& Cells, int Width);

}  // namespace Smt
