#pragma once

#include "Platform/Hotkeys/ModifierFlags.h"

#include <cstdint>
#include <string>

namespace tessary {

// One keyboard event seen by a settings key capture, in the application's key code space: a key going down
// (auto-repeats included) or a modifier key going down or up. `flags` are the modifier flags held after the
// event; `characters` is what the key types with no modifier held, as UTF-8 (empty when it types nothing).
struct CaptureEvent {
    enum class Kind { keyDown, flagsChanged };

    // The key code of a key outside the key code table.
    static constexpr std::uint16_t unknownKeyCode = 0xFFFF;

    Kind kind = Kind::keyDown;
    std::uint16_t keyCode = unknownKeyCode;
    platform::ModifierFlags flags;
    std::string characters;

    bool operator==(const CaptureEvent&) const = default;
};

} // namespace tessary
