// Which display platforms the toolkit tries, in what order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Smt {

// The platforms the toolkit is to try, as QT_QPA_PLATFORM writes them:
// QpaPlatform where it is set, else X11 first where DISPLAY is set, which the
// toolkit's own order would not be. Null means unset.
std::string PlatformOrder(const char* QpaPlatform, const char* Display);

// The entries of a QT_QPA_PLATFORM value, "name:options" separated by ';',
// in the order they are tried; those without a name left out.
std::vector<std::string_view> PlatformEntries(std::string_view Value);
std::string_view PlatformName(std::string_view Entry);

}  // namespace Smt
