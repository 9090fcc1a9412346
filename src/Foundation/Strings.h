#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessary {

// The text without leading and trailing white space and line breaks (Unicode White_Space). Invalid UTF-8
// is kept as it is.
std::string trimmed(std::string_view text);

// The first `count` user-perceived characters (extended grapheme clusters) of the text, or all of it when it
// has no more. The cut never falls inside a character; invalid UTF-8 is kept as it is.
std::string firstCharacters(std::string_view text, std::size_t count);

} // namespace tessary
