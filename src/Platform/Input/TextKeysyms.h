#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tessary::platform {

// The keysyms that type a UTF-8 text, one per key press: Return for each line break (U+000A to U+000D,
// U+0085, U+2028, U+2029; CR LF is one), Tab for a tab, and the character's own keysym for every other
// character (the legacy keysym where one exists, else the Unicode keysym). Other control characters are
// left out, because their keys would edit the target instead of typing; invalid UTF-8 types U+FFFD.
std::vector<std::uint32_t> keysymsForText(std::string_view text);

} // namespace tessary::platform
