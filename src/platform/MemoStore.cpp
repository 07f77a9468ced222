#include "MemoStore.h"

#include <algorithm>
#include <cstring>

namespace Smt {

namespace {

// A span word: 20 bits of chunk, 20 of offset, 24 of length. A line too long
// for the length field gets a chunk of its own, its length in front of it.
constexpr int kOffsetBits = 20;
constexpr int kLengthBits = 24;
constexpr std::size_t kChunkSize = std::size_t{1} << kOffsetBits;
constexpr std::uint64_t kLongLine = (std::uint64_t{1} << kLengthBits) - 1;
constexpr std::uint64_t kOffsetMask = kChunkSize - 1;

std::uint64_t SpanOf(std::size_t Chunk, std::size_t Offset, std::uint64_t Length) {
  return (static_cast<std::uint64_t>(Chunk) << (kOffsetBits + kLengthBits)) |
         (static_cast<std::uint64_t>(Offset) << kLengthBits) | Length;
}

}  // namespace

TMemoStore::TMemoStore() = default;

std::size_t TMemoStore::LengthAt(std::uint64_t Span) const {
  const std::uint64_t Length = Span & kLongLine;
  if (Length != kLongLine) {
    return Length;
  }
  std::size_t Long = 0;
  std::memcpy(&Long, FChunks[Span >> (kOffsetBits + kLengthBits)].Bytes.get(), sizeof Long);
  return Long;
}

std::string_view TMemoStore::Line(int Index) const {
  const std::uint64_t Span = FSpans.at(static_cast<std::size_t>(Index));
  const TChunk& Chunk = FChunks[Span >> (kOffsetBits + kLengthBits)];
  const std::size_t Length = LengthAt(Span);
  if ((Span & kLongLine) == kLongLine) {
    return {Chunk.Bytes.get() + sizeof(std::size_t), Length};
  }
  return {Chunk.Bytes.get() + ((Span >> kLengthBits) & kOffsetMask), Length};
}

std::uint64_t TMemoStore::Put(std::string_view Line) {
  FLive += Line.size();
  if (Line.size() >= kLongLine || Line.size() > kChunkSize) {
    const std::size_t Size = sizeof(std::size_t) + Line.size();
    TChunk Own{std::unique_ptr<char[]>(new char[Size]), Size, Size};
    const std::size_t Length = Line.size();
    std::memcpy(Own.Bytes.get(), &Length, sizeof Length);
    std::memcpy(Own.Bytes.get() + sizeof Length, Line.data(), Line.size());
    FChunks.push_back(std::move(Own));
    return SpanOf(FChunks.size() - 1, 0, kLongLine);
  }
  // The last chunk that is not a long line's own takes the line, or a new one.
  if (FChunks.empty() || FChunks.back().Size != kChunkSize ||
      FChunks.back().Used + Line.size() > kChunkSize) {
    // Left uninitialised: a chunk costs memory only as lines fill it.
    FChunks.push_back({std::unique_ptr<char[]>(new char[kChunkSize]), kChunkSize, 0});
  }
  TChunk& Chunk = FChunks.back();
  // An empty line's view may hold no pointer at all, which memcpy must not
  // be given even for no bytes.
  if (!Line.empty()) {
    std::memcpy(Chunk.Bytes.get() + Chunk.Used, Line.data(), Line.size());
  }
  const std::uint64_t Span = SpanOf(FChunks.size() - 1, Chunk.Used, Line.size());
  Chunk.Used += Line.size();
  return Span;
}

void TMemoStore::Append(std::string_view Line) {
  FSpans.push_back(Put(Line));
}

void TMemoStore::Replace(int First, int Removed, const std::vector<std::string>& Lines) {
  const auto Begin = FSpans.begin() + First;
  for (auto Span = Begin; Span != Begin + Removed; ++Span) {
    const std::size_t Length = LengthAt(*Span);
    FLive -= Length;
    FDead += Length;
  }
  std::vector<std::uint64_t> Added;
  Added.reserve(Lines.size());
  for (const std::string& Line : Lines) {
    Added.push_back(Put(Line));
  }
  const auto At = FSpans.erase(FSpans.begin() + First, FSpans.begin() + First + Removed);
  FSpans.insert(At, Added.begin(), Added.end());
  CompactIfWasteful();
}

void TMemoStore::CompactIfWasteful() {
  // Edits leave their old text behind; once it outweighs the live text the
  // lines are copied afresh, so each byte an edit wrote is copied at most
  // once more on average.
  if (FDead < kChunkSize || FDead < FLive) {
    return;
  }
  TMemoStore Fresh;
  Fresh.FSpans.reserve(FSpans.size());
  for (int Index = 0; Index < Count(); ++Index) {
    Fresh.Append(Line(Index));
  }
  *this = std::move(Fresh);
}

void TMemoStore::Clear() {
  std::vector<TChunk>().swap(FChunks);
  std::vector<std::uint64_t>().swap(FSpans);
  FLive = 0;
  FDead = 0;
}

std::size_t TMemoStore::BytesUsed() const {
  std::size_t Bytes =
      FSpans.capacity() * sizeof(std::uint64_t) + FChunks.capacity() * sizeof(TChunk);
  for (const TChunk& Chunk : FChunks) {
    Bytes += Chunk.Size;
  }
  return Bytes;
}

}  // namespace Smt
