#pragma once

#include "Platform/Hotkeys/ModifierFlags.h"

#include <cstdint>
#include <optional>

namespace tessary::platform {

// The one table between the application's virtual key codes and the kernel's evdev key codes of a PC
// keyboard (an X11 key code is the evdev code plus 8). Modifier keys go by the keysym they type, so a
// remapped key acts as what it types; the table holds every other key. Keys it lacks are ignored.
class MacKeyCodes {
public:
    // What a modifier keysym stands for: the virtual key code that names it and the flag it holds down.
    struct Modifier {
        std::uint16_t keyCode;
        ModifierFlags flag;

        bool operator==(const Modifier&) const = default;
    };

    // The evdev code of the function key; X11 never delivers it (its code is above 247), a raw reader might.
    static constexpr std::uint32_t evdevFunction = 0x1d0;
    static constexpr std::uint32_t x11Offset = 8;

    // The virtual key code of a key that is not a modifier, by its evdev code.
    static std::optional<std::uint16_t> fromEvdev(std::uint32_t evdevCode);
    // The evdev code of a virtual key code the table holds.
    static std::optional<std::uint32_t> toEvdev(std::uint16_t keyCode);
    // The same through X11 key codes.
    static std::optional<std::uint16_t> fromX11(std::uint32_t x11KeyCode);
    static std::optional<std::uint32_t> toX11(std::uint16_t keyCode);
    // The modifier a keysym types: Control_L control 59, Control_R function 63, Alt_L option 58, Alt_R and
    // ISO_Level3_Shift option 61, Super_L command 55, Super_R command 54, Shift_L 56 and Shift_R 60 shift,
    // Caps_Lock caps lock 57. None for any other keysym.
    static std::optional<Modifier> modifierOf(std::uint32_t keysym);
    // The modifier of an evdev code that has no keysym of its own (the function key).
    static std::optional<Modifier> modifierOfEvdev(std::uint32_t evdevCode);
};

} // namespace tessary::platform
