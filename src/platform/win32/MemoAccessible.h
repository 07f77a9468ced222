// What a screen reader learns of the memo: editable text, with its name and
// the line at the caret as its value.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace Smt {

// The answer to WM_GETOBJECT for the memo's client area: the system's own
// object for the window, with the role, name and value of editable text.
LRESULT AnswerAccessible(HWND Window, WPARAM Flags, std::function<std::string()> Name,
                         std::function<std::string()> Value);

}  // namespace Smt
