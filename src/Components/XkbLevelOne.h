#pragma once

#include <cstdint>
#include <string>
#include <xkbcommon/xkbcommon.h>

namespace tessary {

// What a key types at level 1 of a group of a keymap, as UTF-8; empty when it types nothing or several
// symbols, or when there is no keymap.
std::string xkbLevelOneCharacters(xkb_keymap* keymap, xkb_layout_index_t group, std::uint32_t x11KeyCode);

} // namespace tessary
