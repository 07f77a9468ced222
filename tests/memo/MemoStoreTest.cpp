// The packed line store against a vector of strings: appends, replacements
// that shift lines and leave old text behind, lines too long for a chunk or
// for the length field.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "MemoStore.h"

using Smt::TMemoStore;

namespace {

void ExpectSame(const TMemoStore& Store, const std::vector<std::string>& Model) {
  ASSERT_EQ(Store.Count(), static_cast<int>(Model.size()));
  for (int Index = 0; Index < Store.Count(); ++Index) {
    ASSERT_EQ(Store.Line(Index), Model[Index]) << "line " << Index;
  }
}

std::string RandomLine(std::mt19937& Random) {
  // Mostly short lines, some longer than a chunk of the store.
  const std::size_t Length = Random() % 50 == 0 ? (1 << 20) + Random() % 5000 : Random() % 200;
  std::string Line(Length, '\0');
  for (char& Byte : Line) {
    Byte = static_cast<char>(Random());
  }
  return Line;
}

TEST(MemoStoreTest, RandomAppendsAndReplacementsMatchAVector) {
  for (unsigned Seed = 1; Seed <= 20; ++Seed) {
    std::mt19937 Random(Seed);
    TMemoStore Store;
    std::vector<std::string> Model;
    for (int Step = 0; Step < 400; ++Step) {
      if (Model.empty() || Random() % 3 == 0) {
        const std::string Line = RandomLine(Random);
        Store.Append(Line);
        Model.push_back(Line);
      } else {
        const int First = static_cast<int>(Random() % Model.size());
        const int Removed = static_cast<int>(Random() % (Model.size() - First + 1));
        std::vector<std::string> Lines(Random() % 3);
        for (std::string& Line : Lines) {
          Line = RandomLine(Random);
        }
        Store.Replace(First, Removed, Lines);
        Model.erase(Model.begin() + First, Model.begin() + First + Removed);
        Model.insert(Model.begin() + First, Lines.begin(), Lines.end());
      }
      ExpectSame(Store, Model);
      if (HasFatalFailure()) {
        FAIL() << "seed " << Seed << " step " << Step;
      }
    }
    // Edits write new text; the old is reclaimed, not kept forever.
    std::size_t Live = 0;
    for (const std::string& Line : Model) {
      Live += Line.size();
    }
    EXPECT_LE(Store.BytesUsed(), 3 * Live + (std::size_t{4} << 20) + 16 * Model.size());
  }
}

TEST(MemoStoreTest, ALineLongerThanTheLengthFieldIsKeptWhole) {
  TMemoStore Store;
  std::string Long((std::size_t{1} << 24) + 3, 'x');
  Long.back() = 'y';
  Store.Append("before");
  Store.Append(Long);
  Store.Append("after");
  ASSERT_EQ(Store.Count(), 3);
  EXPECT_EQ(Store.Line(0), "before");
  EXPECT_EQ(Store.Line(1), Long);
  EXPECT_EQ(Store.Line(2), "after");
}

TEST(MemoStoreTest, ClearGivesTheMemoryBack) {
  TMemoStore Store;
  for (int Index = 0; Index < 100000; ++Index) {
    Store.Append("a line of some forty bytes, give or take");
  }
  EXPECT_GT(Store.BytesUsed(), std::size_t{4} << 20);
  Store.Clear();
  EXPECT_EQ(Store.Count(), 0);
  EXPECT_EQ(Store.BytesUsed(), 0u);
}

}  // namespace
