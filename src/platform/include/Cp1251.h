// The 8-bit Cyrillic code page in which the system's names and raw bytes are
// meant, turned into the UTF-8 that the line lists hold.
#pragma once

#include <string>
#include <string_view>

// Each byte becomes exactly one character (NUL and control bytes included;
// the one byte the code page leaves unassigned keeps its own code point).
std::string Cp1251ToUtf8(std::string_view Bytes);
