#pragma once

#include <string>
#include <string_view>

namespace tessary {

// The text without leading and trailing white space and line breaks (Unicode White_Space). Invalid UTF-8
// is kept as it is.
std::string trimmed(std::string_view text);

} // namespace tessary
