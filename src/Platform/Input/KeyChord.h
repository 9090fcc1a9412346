#pragma once

#include "Platform/Input/KeyModifiers.h"

#include <cstdint>

namespace tessary::platform {

// One key with its modifiers. The key is named by its keysym (the values of <xkbcommon/xkbcommon-keysyms.h>,
// such as XKB_KEY_v), so a shortcut means the same key whatever the keyboard layout.
struct KeyChord {
    std::uint32_t keysym = 0;
    KeyModifiers modifiers;

    bool operator==(const KeyChord&) const = default;
};

} // namespace tessary::platform
