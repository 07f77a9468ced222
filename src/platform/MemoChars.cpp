/*
 * Converts memo text one character at a time between the UTF-8 it is held in and the UTF-16 that
 * is shown, copied and pasted. SequenceAt alone decides what a valid sequence is, and stepping,
 * display, classification and copying all go through it, so they agree on where characters begin.
 * A byte that starts no valid sequence counts as a character of its own and decodes to U+FFFD.
 * Nothing here keeps state between calls.
 */
#include "MemoChars.h"

#include <cstdint>

namespace Smt {

namespace {

// The length of the valid sequence at Offset, or 0 for a stray byte.
std::size_t SequenceAt(std::string_view Line, std::size_t Offset, char32_t* Code = nullptr) {
  const auto Byte = [&](std::size_t At) { return static_cast<std::uint8_t>(Line[At]); };
  const std::uint8_t Lead = Byte(Offset);
  if (Lead < 0x80) {
    if (Code != nullptr) {
      *Code = Lead;
    }
    return 1;
  }
  std::size_t Length = 0;
  char32_t Value = 0;
  // The smallest code that needs this many bytes. It rejects overlong forms: E0 80 AF decodes to
  // 0x2F, which is below 0x800, so the result is 0.
  char32_t Least = 0;
  // C0 and C1 could only begin overlong ASCII, and F5 and above would exceed 0x10FFFF, so none of
  // them is a lead byte.
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Length = 2, Value = Lead & 0x1F, Least = 0x80;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Length = 3, Value = Lead & 0x0F, Least = 0x800;
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Length = 4, Value = Lead & 0x07, Least = 0x10000;
  } else {
    return 0;
  }
  // Must come before the loop, which would otherwise read past the end of a line cut off
  // mid-sequence.
  if (Offset + Length > Line.size()) {
    return 0;
  }
  for (std::size_t At = Offset + 1; At < Offset + Length; ++At) {
    if ((Byte(At) & 0xC0) != 0x80) {
      return 0;
    }
    Value = (Value << 6) | (Byte(At) & 0x3F);
  }
  if (Value < Least || Value > 0x10FFFF || (Value >= 0xD800 && Value <= 0xDFFF)) {
    return 0;
  }
  if (Code != nullptr) {
    *Code = Value;
  }
  return Length;
}

// Codes from 0x10000 up become a surrogate pair: U+1F600 leaves 0xF600, which gives D83D and DE00.
void AppendUtf16(std::u16string& Text, char32_t Code) {
  if (Code < 0x10000) {
    Text += static_cast<char16_t>(Code);
    return;
  }
  Code -= 0x10000;
  Text += static_cast<char16_t>(0xD800 + (Code >> 10));
  Text += static_cast<char16_t>(0xDC00 + (Code & 0x3FF));
}

void AppendUtf8(std::string& Text, char32_t Code) {
  if (Code < 0x80) {
    Text += static_cast<char>(Code);
  } else if (Code < 0x800) {
    Text += static_cast<char>(0xC0 | (Code >> 6));
    Text += static_cast<char>(0x80 | (Code & 0x3F));
  } else if (Code < 0x10000) {
    Text += static_cast<char>(0xE0 | (Code >> 12));
    Text += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    Text += static_cast<char>(0x80 | (Code & 0x3F));
  } else {
    Text += static_cast<char>(0xF0 | (Code >> 18));
    Text += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
    Text += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    Text += static_cast<char>(0x80 | (Code & 0x3F));
  }
}

constexpr char32_t kReplacement = 0xFFFD;

// The view must be exactly one valid sequence; an empty view, a stray byte or extra bytes give
// U+FFFD.
char32_t CodeOf(std::string_view Char) {
  char32_t Code = kReplacement;
  return !Char.empty() && SequenceAt(Char, 0, &Code) == Char.size() ? Code : kReplacement;
}

}  // namespace

std::size_t NextChar(std::string_view Line, std::size_t Offset) {
  if (Offset >= Line.size()) {
    return Line.size();
  }
  const std::size_t Length = SequenceAt(Line, Offset);
  // A stray byte still advances by one, so loops that step with NextChar reach the end.
  return Offset + (Length == 0 ? 1 : Length);
}

// Accepts a longer sequence only if it ends exactly at Offset; ASCII and stray bytes fall through
// to a step of one byte. Offset must not exceed the line's size.
std::size_t PrevChar(std::string_view Line, std::size_t Offset) {
  if (Offset == 0) {
    return 0;
  }
  // A sequence ending at Offset starts at most three bytes before its end.
  for (std::size_t Back = 2; Back <= 4 && Back <= Offset; ++Back) {
    const std::size_t Start = Offset - Back;
    if (SequenceAt(Line, Start) == Back) {
      return Start;
    }
  }
  return Offset - 1;
}

std::u16string ShownChar(std::string_view Char) {
  const char32_t Code = CodeOf(Char);
  std::u16string Shown;
  if (Code < 0x20) {
    // Control characters appear as their Unicode control pictures: a tab, 0x09, becomes U+2409.
    Shown += static_cast<char16_t>(0x2400 + Code);
  } else if (Code == 0x7F) {
    Shown += u'\u2421';
  } else {
    AppendUtf16(Shown, Code);
  }
  return Shown;
}

TCharKind KindOf(std::string_view Char) {
  const char32_t Code = CodeOf(Char);
  if (Code == U' ') {
    return TCharKind::Space;
  }
  const bool Ascii = (Code >= U'0' && Code <= U'9') || (Code >= U'A' && Code <= U'Z') ||
                     (Code >= U'a' && Code <= U'z') || Code == U'_';
  // Letters of other scripts are words too; a stray byte is not.
  return Ascii || (Code >= 0x80 && Code != kReplacement) ? TCharKind::Word : TCharKind::Other;
}

std::u16string CopiedText(const std::vector<std::string_view>& Lines) {
  std::u16string Text;
  for (std::size_t Index = 0; Index < Lines.size(); ++Index) {
    if (Index > 0) {
      Text += u"\r\n";
    }
    const std::string_view Line = Lines[Index];
    for (std::size_t At = 0; At < Line.size();) {
      const std::size_t End = NextChar(Line, At);
      const char32_t Code = CodeOf(Line.substr(At, End - At));
      // Only NUL is swapped for its picture; other control characters, tabs included, are copied
      // unchanged, unlike in ShownChar.
      AppendUtf16(Text, Code == 0 ? U'\u2400' : Code);
      At = End;
    }
  }
  return Text;
}

// CR LF, a lone CR and a lone LF each end one line. The result has at least one line, and a
// trailing break leaves an empty last one: "a\r\n" gives "a" and "".
std::vector<std::string> PastedLines(std::u16string_view Text) {
  std::vector<std::string> Lines(1);
  for (std::size_t At = 0; At < Text.size(); ++At) {
    const char16_t Unit = Text[At];
    if (Unit == u'\r' || Unit == u'\n') {
      if (Unit == u'\r' && At + 1 < Text.size() && Text[At + 1] == u'\n') {
        ++At;
      }
      Lines.emplace_back();
      continue;
    }
    char32_t Code = Unit;
    if (Unit >= 0xD800 && Unit <= 0xDBFF && At + 1 < Text.size() && Text[At + 1] >= 0xDC00 &&
        Text[At + 1] <= 0xDFFF) {
      Code = 0x10000 + ((Unit - 0xD800) << 10) + (Text[At + 1] - 0xDC00);
      ++At;
    } else if (Unit >= 0xD800 && Unit <= 0xDFFF) {
      // A surrogate without its partner has no valid UTF-8 form, so U+FFFD is stored in its place.
      Code = kReplacement;
    }
    AppendUtf8(Lines.back(), Code);
  }
  return Lines;
}

}  // namespace Smt
