// How the memo's characters are stepped over, shown, copied and pasted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MemoChars.h"
#include "MemoWrap.h"

using Smt::CopiedText;
using Smt::NextChar;
using Smt::PastedLines;
using Smt::PrevChar;
using Smt::ShownChar;
using Smt::TWrapCell;
using Smt::WrapRows;

namespace {

struct TSteps {
  std::string Line;
  std::vector<std::size_t> Bounds;  // every character's start, and the end
};

TEST(MemoCharsTest, StepsOverWholeCharactersBothWays) {
  const TSteps Cases[] = {
      {"ab", {0, 1, 2}},
      {"\xC3\xA9x", {0, 2, 3}},
      {"\xE2\x82\xAC\xF0\x9F\x98\x80", {0, 3, 7}},
      {"\xC3\xA9\x80", {0, 2, 3}},            // a stray continuation after a letter
      {"\xC3x", {0, 1, 2}},                   // a lead without its continuation
      {"\xE2\x82", {0, 1, 2}},                // a sequence cut short
      {"\xED\xA0\x80", {0, 1, 2, 3}},         // a surrogate's encoding
      {"\xC0\xAF", {0, 1, 2}},                // an overlong form
      {"\xF4\x90\x80\x80", {0, 1, 2, 3, 4}},  // past U+10FFFF
      {std::string("\0\t\r\n", 4), {0, 1, 2, 3, 4}},
  };
  for (const TSteps& Case : Cases) {
    for (std::size_t Index = 0; Index + 1 < Case.Bounds.size(); ++Index) {
      EXPECT_EQ(NextChar(Case.Line, Case.Bounds[Index]), Case.Bounds[Index + 1]) << Case.Line;
      EXPECT_EQ(PrevChar(Case.Line, Case.Bounds[Index + 1]), Case.Bounds[Index]) << Case.Line;
    }
  }
}

TEST(MemoCharsTest, ControlCharactersShowTheirPictures) {
  for (int Code = 0; Code < 0x20; ++Code) {
    EXPECT_EQ(ShownChar(std::string(1, static_cast<char>(Code))),
              std::u16string(1, static_cast<char16_t>(0x2400 + Code)));
  }
  EXPECT_EQ(ShownChar("\x7f"), u"\u2421");
  EXPECT_EQ(ShownChar("\xFF"), u"\uFFFD");
  EXPECT_EQ(ShownChar(" "), u" ");
  EXPECT_EQ(ShownChar("\xF0\x9F\x98\x80"), u"\U0001F600");
}

TEST(MemoCharsTest, CopiesControlsExactButNulAsItsPicture) {
  const std::vector<std::string_view> Lines = {std::string_view("a\0b\t\r\n\x7f", 7), "",
                                               "\xC3\xA9\xFF"};
  EXPECT_EQ(CopiedText(Lines), u"a\u2400b\t\r\n\x7f\r\n\r\n\u00E9\uFFFD");
}

TEST(MemoCharsTest, PastedBreaksOfEveryKindStartLines) {
  struct TCase {
    std::u16string Text;
    std::vector<std::string> Lines;
  };
  const TCase Cases[] = {
      {u"", {""}},
      {u"one", {"one"}},
      {u"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {u"\r\n", {"", ""}},
      {u"\n\r", {"", "", ""}},
      {u"tab\there \u00E9\U0001F600", {"tab\there \xC3\xA9\xF0\x9F\x98\x80"}},
      {u"lone \xD800!", {"lone \xEF\xBF\xBD!"}},
  };
  for (const TCase& Case : Cases) {
    EXPECT_EQ(PastedLines(Case.Text), Case.Lines);
  }
}

// Cells of width one: a letter, or a space for ' '.
std::vector<TWrapCell> CellsOf(const std::string& Text) {
  std::vector<TWrapCell> Cells;
  for (char Char : Text) {
    Cells.push_back({1, Char == ' '});
  }
  return Cells;
}

TEST(MemoWrapTest, WrapsAtWordsOrInsideAWordTooWide) {
  struct TCase {
    std::string Text;
    int Width;
    std::vector<std::size_t> Starts;
  };
  const TCase Cases[] = {
      {"", 5, {0}},
      {"short", 5, {0}},
      {"two words", 5, {0, 4}},
      {"two  words", 5, {0, 5}},     // both spaces stay on the first row
      {"abcdefghij", 4, {0, 4, 8}},  // no space: anywhere
      {"ab cdefghijk", 4, {0, 3, 7, 11}},
      {"a b c d e f", 3, {0, 4, 8}},
      {"x", 0, {0}},  // a row holds one cell at least
      {"xyz", 0, {0, 1, 2}},
  };
  for (const TCase& Case : Cases) {
    EXPECT_EQ(WrapRows(CellsOf(Case.Text), Case.Width), Case.Starts)
        << Case.Text << " at " << Case.Width;
  }
}

}  // namespace
