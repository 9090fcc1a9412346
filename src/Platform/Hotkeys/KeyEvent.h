#pragma once

#include "Platform/Hotkeys/ModifierFlags.h"

#include <cstdint>

namespace tessary::platform {

// One global keyboard event in the application's key code space: a virtual key code and the modifier flags
// held after the event. A flags-changed event's key code names the modifier key that went down or up.
// Key-down events include the auto-repeats of a held key.
struct KeyEvent {
    enum class Kind { flagsChanged, keyDown, keyUp };

    Kind kind = Kind::keyDown;
    std::uint16_t keyCode = 0;
    ModifierFlags flags;

    bool operator==(const KeyEvent&) const = default;
};

} // namespace tessary::platform
