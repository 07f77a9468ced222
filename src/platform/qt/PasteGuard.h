// What a paste may take from the clipboard or the selection: text, or nothing.
// Only the platform's .cpp files include this.
#pragma once

#include <QString>

class QMimeData;
class QWidget;

namespace Smt {

// The text that Source offers; empty when it offers none: no data at all,
// data with no format (nothing owns the clipboard, or its owner has exited),
// or only other kinds, such as an image.
QString PastedText(const QMimeData* Source);

// Drops every paste into Widget, by keys or by the middle button, that would
// find no text to insert.
void GuardPaste(QWidget* Widget);

}  // namespace Smt
