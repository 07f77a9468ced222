// The memo's text as the user edits it, against a plain model: a sequence of
// characters (each a string of bytes, a line break its own "\n") with the
// caret and the anchor as indices in it. Random edits over many seeds; after
// every step the rows, the list and the selection must be the model's.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "MemoText.h"

using Smt::TMemoMove;
using Smt::TMemoPos;
using Smt::TMemoText;

namespace {

// Each random operation goes to a TMemoText and, restated on a flat list of characters, to a
// TModel, and ExpectSame then compares the two through the memo's public calls. The model counts
// in characters while the memo counts in lines and bytes, so PosOf translates wherever a place is
// handed over or compared. One generator per seed drives every choice, and the trace of steps goes
// with each failure. Two short tests after it pin down exact bytes and the uncounted last row.
const std::string kBreak = "\n";

// Characters of every kind: words, spaces, controls, multi-byte letters and
// stray bytes that no sequence takes in.
const std::vector<std::string> kChars = {"a",
                                         "b",
                                         "Z",
                                         "0",
                                         "_",
                                         " ",
                                         " ",
                                         ".",
                                         "-",
                                         "\t",
                                         "\r",
                                         std::string(1, '\0'),
                                         "\x7f",
                                         "\x1b",
                                         "\xC3\xA9",
                                         "\xE2\x82\xAC",
                                         "\xF0\x9F\x98\x80",
                                         "\xFF",
                                         "\x80"};

enum class TKind { Space, Word, Other };

// Only the plain space is Space; a tab, a control or a stray byte such as \xFF is Other, while any
// multi-byte character counts as a letter. Callers check for a line break first, since a break
// here would pass as Other.
TKind KindOf(const std::string& Char) {
  if (Char == " ") {
    return TKind::Space;
  }
  // The cast matters because isalnum is undefined for negative values, which a plain char above
  // \x7f may have.
  const bool Letter =
      Char.size() > 1 || std::isalnum(static_cast<unsigned char>(Char[0])) || Char == "_";
  return Letter ? TKind::Word : TKind::Other;
}

class TModel {
 public:
  std::vector<std::string> Chars;
  std::size_t Caret = 0;
  std::size_t Anchor = 0;
  // Whether the last row counts as a line of the list. While it is false the last row is empty,
  // which lets the next added line fill it without a break.
  bool LastIsLine = false;

  // There is at least one row, even with no characters, and a break at the end opens an empty last
  // row.
  std::vector<std::string> Rows() const {
    std::vector<std::string> Rows(1);
    for (const std::string& Char : Chars) {
      if (Char == kBreak) {
        Rows.emplace_back();
      } else {
        Rows.back() += Char;
      }
    }
    return Rows;
  }
  int Count() const {
    const auto Made = Rows();
    return static_cast<int>(Made.size()) - (LastIsLine ? 0 : 1);
  }
  TMemoPos PosOf(std::size_t Index) const {
    TMemoPos Pos;
    for (std::size_t At = 0; At < Index; ++At) {
      if (Chars[At] == kBreak) {
        ++Pos.Line, Pos.Offset = 0;
      } else {
        Pos.Offset += Chars[At].size();
      }
    }
    return Pos;
  }
  bool AtBreak(std::size_t At) const { return At == Chars.size() || Chars[At] == kBreak; }
  bool AfterBreak(std::size_t At) const { return At == 0 || Chars[At - 1] == kBreak; }
  // The index where the last row starts, just after the last break, or 0 when there is none.
  std::size_t LastBreak() const {
    for (std::size_t At = Chars.size(); At > 0; --At) {
      if (Chars[At - 1] == kBreak) {
        return At;
      }
    }
    return 0;
  }

  void Replace(std::size_t From, std::size_t To, const std::vector<std::string>& With) {
    // Worked out before the erase, while To and the last break still refer to the same text. An
    // edit ending before the last row leaves that row, and so LastIsLine, as it was.
    const bool TouchesLast = To >= LastBreak();
    Chars.erase(Chars.begin() + From, Chars.begin() + To);
    Chars.insert(Chars.begin() + From, With.begin(), With.end());
    Caret = Anchor = From + With.size();
    if (TouchesLast) {
      // An edited last row counts only if it holds something. A break put at the end of "first"
      // makes 6 characters with the last row starting at 6, so there are two rows but a count of
      // 1.
      LastIsLine = LastBreak() != Chars.size();
    }
  }
  std::size_t Start() const { return std::min(Caret, Anchor); }
  std::size_t End() const { return std::max(Caret, Anchor); }

  // Gives the index a move leads to and changes nothing, so the caller decides whether the anchor
  // follows.
  std::size_t Moved(std::size_t At, TMemoMove Move) const {
    switch (Move) {
      case TMemoMove::CharLeft:
        return At == 0 ? 0 : At - 1;
      case TMemoMove::CharRight:
        return At == Chars.size() ? At : At + 1;
      case TMemoMove::WordLeft: {
        // At a row's start a word move crosses just the break, to the end of the row above.
        if (AfterBreak(At)) {
          return At == 0 ? 0 : At - 1;
        }
        // Spaces go first, then one run of a single kind: in "ab. " from 4, the space leads to 3
        // and the full stop to 2, where the letters stop it.
        while (!AfterBreak(At) && KindOf(Chars[At - 1]) == TKind::Space) {
          --At;
        }
        if (!AfterBreak(At)) {
          const TKind Kind = KindOf(Chars[At - 1]);
          while (!AfterBreak(At) && KindOf(Chars[At - 1]) == Kind) {
            --At;
          }
        }
        return At;
      }
      case TMemoMove::WordRight: {
        if (AtBreak(At)) {
          return At == Chars.size() ? At : At + 1;
        }
        const TKind Kind = KindOf(Chars[At]);
        // The run under the caret is passed, then the spaces after it: in "ab  c" from 0 the loops
        // reach 2, then 4. From a space only the second loop moves.
        while (Kind != TKind::Space && !AtBreak(At) && KindOf(Chars[At]) == Kind) {
          ++At;
        }
        while (!AtBreak(At) && KindOf(Chars[At]) == TKind::Space) {
          ++At;
        }
        return At;
      }
      case TMemoMove::LineStart:
        while (!AfterBreak(At)) {
          --At;
        }
        return At;
      case TMemoMove::LineEnd:
        while (!AtBreak(At)) {
          ++At;
        }
        return At;
      case TMemoMove::Start:
        return 0;
      case TMemoMove::End:
        return Chars.size();
    }
    return At;
  }
};

// No break is ever drawn, as kChars holds none, so what is made here stays within one row.
std::vector<std::string> RandomChars(std::mt19937& Random, std::size_t Count) {
  std::vector<std::string> Made;
  for (std::size_t Index = 0; Index < Count; ++Index) {
    Made.push_back(kChars[Random() % kChars.size()]);
  }
  return Made;
}

std::string Joined(const std::vector<std::string>& Chars) {
  std::string Text;
  for (const std::string& Char : Chars) {
    Text += Char;
  }
  return Text;
}

// A failed ASSERT leaves only this function, so the caller has to ask HasFatalFailure before going
// on.
void ExpectSame(const TMemoText& Text, const TModel& Model, const std::string& Trace) {
  const std::vector<std::string> Rows = Model.Rows();
  ASSERT_EQ(Text.Rows(), static_cast<int>(Rows.size())) << Trace;
  for (int Row = 0; Row < Text.Rows(); ++Row) {
    ASSERT_EQ(Text.Row(Row), Rows[Row]) << "row " << Row << Trace;
  }
  ASSERT_EQ(Text.Count(), Model.Count()) << Trace;
  for (int Line = 0; Line < Text.Count(); ++Line) {
    ASSERT_EQ(Text.Strings(Line), Rows[Line]) << Trace;
  }
  ASSERT_EQ(Text.Caret(), Model.PosOf(Model.Caret)) << Trace;
  ASSERT_EQ(Text.Anchor(), Model.PosOf(Model.Anchor)) << Trace;
  // Start and End put caret and anchor in order, so a selection made backwards must give the same
  // text. The memo returns one piece per row, and the breaks are put back between them.
  std::string Expected;
  for (std::size_t At = Model.Start(); At < Model.End(); ++At) {
    Expected += Model.Chars[At];
  }
  std::string Got;
  const auto Pieces = Text.Selected();
  for (std::size_t Index = 0; Index < Pieces.size(); ++Index) {
    Got += (Index > 0 ? "\n" : "") + std::string(Pieces[Index]);
  }
  ASSERT_EQ(Got, Expected) << Trace;
}

const TMemoMove kMoves[] = {TMemoMove::CharLeft,  TMemoMove::CharRight, TMemoMove::WordLeft,
                            TMemoMove::WordRight, TMemoMove::LineStart, TMemoMove::LineEnd,
                            TMemoMove::Start,     TMemoMove::End};

TEST(MemoTextTest, RandomEditsMatchThePlainModel) {
  for (unsigned Seed = 1; Seed <= 300; ++Seed) {
    std::mt19937 Random(Seed);
    TMemoText Text;
    TModel Model;
    std::ostringstream Trace;
    Trace << "\nseed " << Seed << ":";
    for (int Step = 0; Step < 150; ++Step) {
      // Moves take three values of the twelve and most edits one. Clearing needs 11 and then a
      // further one-in-four draw, about one step in 48, so the text has time to grow; the other
      // draws of 11 change nothing.
      const unsigned Kind = Random() % 12;
      if (Kind == 0) {
        // Now and then a long line.
        const auto Line = RandomChars(Random, Random() % 8 == 0 ? 3000 : Random() % 12);
        Trace << " add(" << Line.size() << ")";
        Text.Add(Joined(Line));
        // Without a counted last row the new line takes the empty row already there. Caret and
        // anchor keep their indices, for adding must not move them.
        if (Model.LastIsLine) {
          Model.Chars.push_back(kBreak);
        }
        Model.Chars.insert(Model.Chars.end(), Line.begin(), Line.end());
        Model.LastIsLine = true;
      } else if (Kind <= 3) {
        const TMemoMove Move = kMoves[Random() % std::size(kMoves)];
        const bool Extend = Random() % 2 == 0;
        Trace << " move" << static_cast<int>(Move) << (Extend ? "+" : "");
        Text.Move(Move, Extend);
        // A plain step left or right with a selection only collapses it to that side, without
        // moving a character further. The other moves start from the caret even then.
        if (!Extend && Model.Caret != Model.Anchor &&
            (Move == TMemoMove::CharLeft || Move == TMemoMove::CharRight)) {
          Model.Caret = Model.Anchor = Move == TMemoMove::CharLeft ? Model.Start() : Model.End();
        } else {
          Model.Caret = Model.Moved(Model.Caret, Move);
          if (!Extend) {
            Model.Anchor = Model.Caret;
          }
        }
      } else if (Kind == 4) {
        const auto Typed = RandomChars(Random, 1);
        Trace << " type";
        Text.Insert({Typed[0]});
        Model.Replace(Model.Start(), Model.End(), Typed);
      } else if (Kind == 5) {
        Trace << " backspace";
        Text.Backspace();
        // With nothing to remove, Replace is not called at all: it would recompute LastIsLine and
        // drop an added empty line from the count.
        if (Model.Caret != Model.Anchor) {
          Model.Replace(Model.Start(), Model.End(), {});
        } else if (Model.Caret > 0) {
          Model.Replace(Model.Caret - 1, Model.Caret, {});
        }
      } else if (Kind == 6) {
        Trace << " delete";
        Text.Delete();
        if (Model.Caret != Model.Anchor) {
          Model.Replace(Model.Start(), Model.End(), {});
        } else if (Model.Caret < Model.Chars.size()) {
          Model.Replace(Model.Caret, Model.Caret + 1, {});
        }
      } else if (Kind == 7) {
        // Several lines at once, as a paste gives them.
        std::vector<std::string> Lines;
        // The same paste in the model's form: Lines goes to the memo without breaks, Chars holds a
        // break between each two lines, so Count lines bring Count - 1 breaks.
        std::vector<std::string> Chars;
        const int Count = 1 + static_cast<int>(Random() % 4);
        for (int Line = 0; Line < Count; ++Line) {
          auto Made = RandomChars(Random, Random() % 6);
          if (Line > 0) {
            Chars.push_back(kBreak);
          }
          Lines.push_back(Joined(Made));
          Chars.insert(Chars.end(), Made.begin(), Made.end());
        }
        Trace << " insert(" << Count << ")";
        Text.Insert(Lines);
        Model.Replace(Model.Start(), Model.End(), Chars);
      } else if (Kind == 8) {
        // The added 1 lets the end be chosen and keeps the divisor above zero for an empty text.
        // The two draws are independent, so the caret may come before the anchor.
        const std::size_t Anchor = Random() % (Model.Chars.size() + 1);
        const std::size_t Caret = Random() % (Model.Chars.size() + 1);
        Trace << " select(" << Anchor << "," << Caret << ")";
        Text.Select(Model.PosOf(Anchor), Model.PosOf(Caret));
        Model.Anchor = Anchor, Model.Caret = Caret;
      } else if (Kind == 9) {
        Trace << " all";
        Text.SelectAll();
        Model.Anchor = 0, Model.Caret = Model.Chars.size();
      } else if (Kind == 10) {
        const std::size_t At = Random() % (Model.Chars.size() + 1);
        Trace << " word(" << At << ")";
        const auto [Start, End] = Text.WordAt(Model.PosOf(At));
        Text.Select(Start, End);
        // The run of one kind around the character at At, or before a break.
        std::size_t From = At;
        // At a row's end the character before is taken: in "ab" from 2, From steps to 1, then the
        // run spreads to 0 and 2. An empty row has no such character and gives an empty selection.
        if (Model.AtBreak(From) && !Model.AfterBreak(From)) {
          --From;
        }
        std::size_t To = From;
        if (!Model.AtBreak(From)) {
          const TKind Kind = KindOf(Model.Chars[From]);
          while (!Model.AfterBreak(From) && KindOf(Model.Chars[From - 1]) == Kind) {
            --From;
          }
          while (!Model.AtBreak(To) && KindOf(Model.Chars[To]) == Kind) {
            ++To;
          }
        }
        Model.Anchor = From, Model.Caret = To;
      } else if (Random() % 4 == 0) {
        Trace << " clear";
        Text.Clear();
        Model = TModel();
      }
      ExpectSame(Text, Model, Trace.str());
      if (HasFatalFailure()) {
        return;
      }
    }
  }
}

TEST(MemoTextTest, AddedLinesKeepEveryByte) {
  const std::vector<std::string> Lines = {std::string("a\0b", 3), "tab\there",
                                          "cr\rlf\nboth\r\n",     "",
                                          "\xFF\xFE not UTF-8",   std::string(5000, 'x')};
  TMemoText Text;
  for (const std::string& Line : Lines) {
    Text.Add(Line);
  }
  // A "\n" inside an added line does not split it, so the count equals the number of Add calls.
  ASSERT_EQ(Text.Count(), static_cast<int>(Lines.size()));
  for (int Index = 0; Index < Text.Count(); ++Index) {
    EXPECT_EQ(Text.Strings(Index), Lines[Index]);
  }
  EXPECT_THROW(Text.Strings(Text.Count()), std::out_of_range);
  EXPECT_THROW(Text.Strings(-1), std::out_of_range);
}

TEST(MemoTextTest, AnEnterAtTheEndLeavesThePlaceOfTheNextLine) {
  TMemoText Text;
  Text.Add("first");
  Text.MoveTo({0, 5}, false);
  // Two empty strings are one break. The row it opens is not counted yet, and the next Add fills
  // it, giving 2 lines rather than 3 with an empty one between.
  Text.Insert({"", ""});
  EXPECT_EQ(Text.Count(), 1);
  Text.Add("second");
  EXPECT_EQ(Text.Count(), 2);
  EXPECT_EQ(Text.Strings(1), "second");
}

}  // namespace
