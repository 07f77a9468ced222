// Where a memo's rows fall, with every character ten pixels wide (a space
// five), so that each row can be worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MemoChars.h"
#include "MemoRows.h"
#include "MemoText.h"

using Smt::TMemoPos;
using Smt::TMemoRows;
using Smt::TMemoText;

namespace {

class MemoRowsTest : public ::testing::Test {
 public:
  MemoRowsTest()
      : Rows(Text, Smt::ShownChar, [](std::u16string_view Shown) {
          return Shown == u" " ? 5 : 10 * static_cast<int>(Shown.size());
        }) {}

  // A row's characters, read from its cells.
  std::string RowText(int Line, std::size_t Row) {
    const TMemoRows::TLayout& Layout = Rows.Layout(Line);
    const std::string_view Whole = Text.Row(Line);
    const std::size_t From = Layout.First(Row) < Layout.Cells.size()
                                 ? Layout.Cells[Layout.First(Row)].Offset
                                 : Whole.size();
    const std::size_t To =
        Layout.End(Row) < Layout.Cells.size() ? Layout.Cells[Layout.End(Row)].Offset : Whole.size();
    return std::string(Whole.substr(From, To - From));
  }
  std::vector<std::string> RowsOf(int Line) {
    std::vector<std::string> All;
    for (int Row = 0; Row < Rows.RowCount(Line); ++Row) {
      All.push_back(RowText(Line, static_cast<std::size_t>(Row)));
    }
    return All;
  }

  TMemoText Text;
  TMemoRows Rows;
};

TEST_F(MemoRowsTest, WrapsAtSpacesAndKeepsEachRowWithinTheWidth) {
  Text.Add("aaa bbb ccc");  // 30 + 5 + 30 + 5 + 30
  Rows.SetWrap(true, 75);
  EXPECT_EQ(RowsOf(0), (std::vector<std::string>{"aaa bbb ", "ccc"}));
  Rows.SetWrap(true, 40);
  EXPECT_EQ(RowsOf(0), (std::vector<std::string>{"aaa ", "bbb ", "ccc"}));
  // A word wider than the row is cut where the row is full.
  Rows.SetWrap(true, 25);
  EXPECT_EQ(RowsOf(0), (std::vector<std::string>{"aa", "a ", "bb", "b ", "cc", "c"}));
  Rows.SetWrap(false, 25);
  EXPECT_EQ(RowsOf(0), (std::vector<std::string>{"aaa bbb ccc"}));
  EXPECT_EQ(Rows.Widest(), 100);
}

TEST_F(MemoRowsTest, FindsPlacesByRowAndX) {
  Text.Add("aaa bbb ccc");
  Rows.SetWrap(true, 75);
  int X = -1;
  EXPECT_EQ(Rows.RowOf({0, 2}, &X), (TMemoRows::TRowPos{0, 0}));
  EXPECT_EQ(X, 20);
  EXPECT_EQ(Rows.RowOf({0, 8}, &X), (TMemoRows::TRowPos{0, 1}));
  EXPECT_EQ(X, 0);
  EXPECT_EQ(Rows.RowOf({0, 11}, &X), (TMemoRows::TRowPos{0, 1}));
  EXPECT_EQ(X, 30);
  // Up to a character's middle is before it; past it, after.
  EXPECT_EQ(Rows.PosInRow({0, 0}, 15), (TMemoPos{0, 1}));
  EXPECT_EQ(Rows.PosInRow({0, 0}, 16), (TMemoPos{0, 2}));
  EXPECT_EQ(Rows.PosInRow({0, 0}, 4), (TMemoPos{0, 0}));
  EXPECT_EQ(Rows.PosInRow({0, 0}, 6), (TMemoPos{0, 1}));
  EXPECT_EQ(Rows.PosInRow({0, 0}, -3), (TMemoPos{0, 0}));
  // Past a wrapped row's end: before its last character, the space; past
  // the line's end, its end.
  EXPECT_EQ(Rows.PosInRow({0, 0}, 500), (TMemoPos{0, 7}));
  EXPECT_EQ(Rows.RowEnd({0, 0}), (TMemoPos{0, 7}));
  EXPECT_EQ(Rows.PosInRow({0, 1}, 500), (TMemoPos{0, 11}));
  EXPECT_EQ(Rows.RowEnd({0, 1}), (TMemoPos{0, 11}));
}

TEST_F(MemoRowsTest, AdvancesAcrossLinesAndStopsAtTheEnds) {
  Text.Add("aaa bbb ccc");  // two rows at 75
  Text.Add("");
  Text.Add("dd");
  Rows.SetWrap(true, 75);
  using TRow = TMemoRows::TRowPos;
  EXPECT_EQ(Rows.Advanced({0, 0}, 1), (TRow{0, 1}));
  EXPECT_EQ(Rows.Advanced({0, 0}, 2), (TRow{1, 0}));
  EXPECT_EQ(Rows.Advanced({0, 1}, 2), (TRow{2, 0}));
  EXPECT_EQ(Rows.Advanced({2, 0}, -2), (TRow{0, 1}));
  EXPECT_EQ(Rows.Advanced({2, 0}, -3), (TRow{0, 0}));
  EXPECT_EQ(Rows.Advanced({0, 1}, 50), (TRow{2, 0}));
  EXPECT_EQ(Rows.Advanced({2, 0}, -50), (TRow{0, 0}));
  EXPECT_EQ(Rows.LastRow(), (TRow{2, 0}));
  // A line break typed at the end gives the caret a row of its own.
  Text.Select({2, 2}, {2, 2});
  Text.Insert({"", ""});
  Rows.Forget();
  EXPECT_EQ(Rows.Advanced({0, 1}, 50), (TRow{3, 0}));
  EXPECT_EQ(Rows.LastRow(), (TRow{3, 0}));
}

// A view three rows high over five rows: lines of two rows, one and two.
TEST_F(MemoRowsTest, KeepsARowInSightOfAView) {
  Text.Add("aaa bbb ccc");
  Text.Add("dd");
  Text.Add("eee fff ggg");
  Rows.SetWrap(true, 75);
  using TRow = TMemoRows::TRowPos;
  EXPECT_EQ(Rows.MaxTop(3), (TRow{1, 0}));
  EXPECT_EQ(Rows.MaxTop(50), (TRow{0, 0}));
  // Below the view: it scrolls until the row is its last; above: its first.
  EXPECT_EQ(Rows.TopShowing({0, 0}, {2, 1}, 3), (TRow{1, 0}));
  EXPECT_EQ(Rows.TopShowing({0, 0}, {2, 0}, 3), (TRow{0, 1}));
  EXPECT_EQ(Rows.TopShowing({1, 0}, {0, 1}, 3), (TRow{0, 1}));
  EXPECT_EQ(Rows.TopShowing({0, 1}, {2, 0}, 3), (TRow{0, 1})) << "in sight already";
  EXPECT_EQ(Rows.RowsBelow({0, 1}, {0, 1}, 3), 0);
  EXPECT_EQ(Rows.RowsBelow({0, 1}, {2, 1}, 3), 3);
  EXPECT_EQ(Rows.RowsBelow({0, 1}, {2, 1}, 2), -1) << "past the limit";
  EXPECT_EQ(Rows.RowsBelow({1, 0}, {0, 1}, 3), -1) << "above the top";
}

TEST(MemoLeftShowing, ScrollsAQuarterBeyondWhatItShows) {
  EXPECT_EQ(Smt::LeftShowing(0, 50, 100), 0);
  EXPECT_EQ(Smt::LeftShowing(0, 100, 100), 25);
  EXPECT_EQ(Smt::LeftShowing(0, 180, 100), 105);
  EXPECT_EQ(Smt::LeftShowing(105, 110, 100), 105);
  EXPECT_EQ(Smt::LeftShowing(105, 104, 100), 79);
  EXPECT_EQ(Smt::LeftShowing(105, 10, 100), 0);
}

TEST_F(MemoRowsTest, GivesEachCharacterOneCellWhateverItsBytes) {
  // e-acute, a stray byte, a tab and a four-byte character.
  Text.Add("\xC3\xA9\xFF\t\xF0\x9F\x98\x80");
  Rows.SetWrap(false, 100);
  const TMemoRows::TLayout& Layout = Rows.Layout(0);
  ASSERT_EQ(Layout.Cells.size(), 4U);
  const std::vector<std::size_t> Offsets = {0, 2, 3, 4};
  const std::vector<int> Xs = {0, 10, 20, 30};
  for (std::size_t Cell = 0; Cell < 4; ++Cell) {
    EXPECT_EQ(Layout.Cells[Cell].Offset, Offsets[Cell]);
    EXPECT_EQ(Layout.Cells[Cell].X, Xs[Cell]);
  }
  EXPECT_EQ(Layout.Shown, u"\u00E9\uFFFD\u2409\U0001F600");
  EXPECT_EQ(Layout.Cells[3].Width, 20) << "two units, as measured";
}

TEST_F(MemoRowsTest, LaysALineOutAgainOnlyWhenToldTo) {
  Text.Add("aaa bbb ccc");
  Rows.SetWrap(true, 75);
  ASSERT_EQ(Rows.RowCount(0), 2);
  Text.Select({0, 11}, {0, 11});
  Text.Insert({" ddd eee"});
  EXPECT_EQ(Rows.RowCount(0), 2) << "kept until forgotten";
  Rows.ForgetLine(0);
  EXPECT_EQ(RowsOf(0), (std::vector<std::string>{"aaa bbb ", "ccc ddd ", "eee"}));
  Text.Select({0, 0}, {0, 8});
  Text.Insert({""});
  Rows.Forget();
  EXPECT_EQ(RowsOf(0), (std::vector<std::string>{"ccc ddd ", "eee"}));
}

// A character measured as nothing still has a cell of its own, one unit
// wide, so that a click can land before or after it.
TEST(MemoRowsUnmeasured, GivesEveryCharacterSomeWidth) {
  TMemoText Text;
  Text.Add("a\u200Bb");  // a zero-width space between two letters
  TMemoRows Rows(Text, Smt::ShownChar,
                 [](std::u16string_view Shown) { return Shown == u"\u200B" ? 0 : 10; });
  Rows.SetWrap(false, 100);
  const TMemoRows::TLayout& Layout = Rows.Layout(0);
  ASSERT_EQ(Layout.Cells.size(), 3U);
  EXPECT_EQ(Layout.Cells[1].Width, 1);
  EXPECT_EQ(Layout.Cells[2].X, 11);
  EXPECT_EQ(Rows.PosInRow({0, 0}, 11), (TMemoPos{0, 4})) << "after it, before b";
}

}  // namespace
