#pragma once

#include <cstdint>

class QKeyEvent;

namespace tessary {

// The keys of the copy offer while the panel holds the keyboard focus: Ctrl+C copies (Ctrl stands for the
// Command key; Shift, Alt and Super must be up, Lock keys do not matter; the C is the keysym c, or the
// physical C key where the layout puts no Latin letter there), Escape with none of those modifiers
// dismisses, and every other key passes on.
struct CopyOfferKeys {
    enum class Action { pass, copy, dismiss };

    struct Press {
        std::uint32_t keysym = 0;
        // The X key code (evdev code + 8).
        std::uint32_t keycode = 0;
        bool control = false;
        bool shift = false;
        bool alt = false;
        bool super = false;
    };

    static constexpr std::uint32_t physicalCKeycode = 54;
    static constexpr std::uint32_t escapeKeysym = 0xff1b;

    static Action classify(const Press& press);
    // The press as Qt delivers it on X11: the keysym and key code it carries natively.
    static Press fromEvent(const QKeyEvent& event);
};

} // namespace tessary
