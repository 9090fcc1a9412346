#pragma once

#include "Platform/Clipboard/ClipboardKey.h"

#include <cstdint>
#include <optional>

namespace tessary::platform {

// A key pressed with the modifiers held at that moment, as the key watch sees it.
struct ClipboardChord {
    // The key's keysym in the first group without modifiers ("c", not "C").
    std::uint32_t keysym = 0;
    bool control = false;
    bool shift = false;
    bool alt = false;
    bool super = false;

    // Control with C, X or V, and neither Alt nor Super, is a copy, cut or paste; Shift does not matter
    // (terminals copy and paste with Control-Shift).
    std::optional<ClipboardKey> clipboardKey() const;
};

} // namespace tessary::platform
