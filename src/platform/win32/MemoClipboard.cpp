/*
 * Moves UTF-16 text between the memo and the system clipboard, opening it with a few retries and
 * closing it again before returning.
 */
#include "MemoClipboard.h"

#include <cstring>

namespace Smt {

namespace {

// Another program may hold the clipboard for a moment.
bool OpenClipboardOf(HWND Owner) {
  for (int Try = 0; Try < 10; ++Try) {
    if (::OpenClipboard(Owner)) {
      return true;
    }
    ::Sleep(5);
  }
  return false;
}

}  // namespace

bool PutOnClipboard(HWND Owner, const std::u16string& Text) {
  // Includes the closing NUL that CF_UNICODETEXT requires: "ab" takes (2 + 1) * 2 = 6 bytes.
  const std::size_t Bytes = (Text.size() + 1) * sizeof(char16_t);
  HGLOBAL Memory = ::GlobalAlloc(GMEM_MOVEABLE, Bytes);
  if (Memory == nullptr) {
    return false;
  }
  void* Data = ::GlobalLock(Memory);
  std::memcpy(Data, Text.c_str(), Bytes);
  ::GlobalUnlock(Memory);
  // The block is filled before the clipboard is opened, which keeps the time it is locked to
  // others short.
  if (!OpenClipboardOf(Owner)) {
    ::GlobalFree(Memory);
    return false;
  }
  ::EmptyClipboard();
  // On success the system owns the block and it must not be freed here; on failure it is still
  // ours.
  const bool Placed = ::SetClipboardData(CF_UNICODETEXT, Memory) != nullptr;
  ::CloseClipboard();
  if (!Placed) {
    ::GlobalFree(Memory);
  }
  return Placed;
}

std::optional<std::u16string> ClipboardText(HWND Owner) {
  if (!::IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboardOf(Owner)) {
    return std::nullopt;
  }
  // Stays empty if the data can't be fetched or locked, which differs from a present text of
  // length 0.
  std::optional<std::u16string> Text;
  if (HANDLE Memory = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* Data = static_cast<const char16_t*>(::GlobalLock(Memory))) {
      // The text ends at its NUL or at the end of its block, whichever comes
      // first.
      const std::size_t Units = ::GlobalSize(Memory) / sizeof(char16_t);
      std::size_t Length = 0;
      while (Length < Units && Data[Length] != 0) {
        ++Length;
      }
      Text.emplace(Data, Length);
      ::GlobalUnlock(Memory);
    }
  }
  ::CloseClipboard();
  return Text;
}

}  // namespace Smt
