// The characters of a memo's lines: lines are bytes (UTF-8 where they are
// valid), a character is one valid UTF-8 sequence or one stray byte. How
// each is shown, how words are told apart, and the clipboard's text. Plain
// C++, so that it is tested natively.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Smt {

// Where the character at Offset ends, and where the one before it starts.
std::size_t NextChar(std::string_view Line, std::size_t Offset);
std::size_t PrevChar(std::string_view Line, std::size_t Offset);

// The UTF-16 text a character is drawn as: one cell, never nothing. Control
// characters show their pictures (U+2400 + c, U+2421), a stray byte U+FFFD.
std::u16string ShownChar(std::string_view Char);

enum class TCharKind { Space, Word, Other };
TCharKind KindOf(std::string_view Char);

// The clipboard's text for lines (CRLF between them): each character as it
// is, but NUL, which would end the text, as its picture, and a stray byte as
// U+FFFD.
std::u16string CopiedText(const std::vector<std::string_view>& Lines);
// Pasted text as lines: CRLF, CR and LF each start a line.
std::vector<std::string> PastedLines(std::u16string_view Text);

}  // namespace Smt
