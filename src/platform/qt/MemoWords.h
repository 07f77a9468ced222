// Words in a memo's line as Qt's own editors find them, so that the word
// keys and a double click behave in the memo as in every other text field of
// the desktop. Only the Qt backend's files include this.
#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MemoText.h"

namespace Smt {

// The character a memo draws for one of a line's characters: one cell, never
// nothing, never a break.
std::u16string ShownForQt(std::string_view Char);

// UTF-16 text as a QString, unit for unit: a byte order mark at its start
// stays a character.
inline QString QtText(std::u16string_view Text) {
  return QString(reinterpret_cast<const QChar*>(Text.data()), static_cast<qsizetype>(Text.size()));
}

// Text pasted, dropped or typed, as lines: CR, LF, CRLF and the Unicode
// line and paragraph separators each start a line, as in every text field
// of the desktop.
std::vector<std::string> PastedLinesOf(const QString& Text);

// Where a word move from Pos ends: the next word's start, or the start of the
// word before. At a line's end (or start) it crosses the line break.
TMemoPos WordMoved(const TMemoText& Text, TMemoPos Pos, bool Forward);
// The word a double click at Pos selects; an empty span where it selects
// nothing.
std::pair<TMemoPos, TMemoPos> WordAround(const TMemoText& Text, TMemoPos Pos);

}  // namespace Smt
