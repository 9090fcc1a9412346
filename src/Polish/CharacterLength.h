#pragma once

#include <string_view>

namespace tessary {

// The number of user-perceived characters (extended grapheme clusters) of UTF-8 text.
long characterLength(std::string_view text);

} // namespace tessary
