#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::platform {

// The Exec key of desktop entries: quoting of one argument by the desktop-entry rules (reserved characters
// inside double quotes, `"`, `` ` ``, `$` and `\` escaped, `%` doubled), and the string-value escapes of
// the key file around it.
namespace DesktopExec {

// The argument as it appears in an Exec value; nullopt when it holds a control character, which no
// desktop entry can carry.
std::optional<std::string> quotedArgument(std::string_view argument);

// The key-file escapes of a string value (`\\`, `\s`, `\n`, `\t`, `\r`), added and removed.
std::string escapedValue(std::string_view value);
std::string unescapedValue(std::string_view value);

// The arguments of an unescaped Exec value, quotes and `%%` resolved; nullopt for a malformed line
// (an unterminated quote or a dangling escape).
std::optional<std::vector<std::string>> arguments(std::string_view exec);

} // namespace DesktopExec

} // namespace tessary::platform
