// The lines of a memo, packed: a million lines cost their bytes and eight
// more each. Plain C++, so that it is tested natively.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Smt {

class TMemoStore {
 public:
  TMemoStore();

  int Count() const { return static_cast<int>(FSpans.size()); }
  // Valid until the store next changes.
  std::string_view Line(int Index) const;

  void Append(std::string_view Line);
  // Lines First .. First + Removed - 1 give way to Lines.
  void Replace(int First, int Removed, const std::vector<std::string>& Lines);
  // Leaves no line, and gives the memory back.
  void Clear();

  // What the store holds on the heap, spare capacity included.
  std::size_t BytesUsed() const;

 private:
  struct TChunk {
    std::unique_ptr<char[]> Bytes;
    std::size_t Size;
    std::size_t Used;
  };

  std::uint64_t Put(std::string_view Line);
  std::size_t LengthAt(std::uint64_t Span) const;
  void CompactIfWasteful();

  std::vector<TChunk> FChunks;
  // Per line: its chunk, its offset there and its length, in one word.
  std::vector<std::uint64_t> FSpans;
  std::size_t FLive = 0;
  std::size_t FDead = 0;
};

}  // namespace Smt
