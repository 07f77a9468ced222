// The clipboard's text for the memo, in the system's UTF-16.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace Smt {

bool PutOnClipboard(HWND Owner, const std::u16string& Text);
// The text on the clipboard, or nothing where it holds none.
std::optional<std::u16string> ClipboardText(HWND Owner);

}  // namespace Smt
