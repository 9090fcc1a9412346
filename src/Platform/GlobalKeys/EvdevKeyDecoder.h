#pragma once

#include "Platform/Hotkeys/KeyEvent.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace tessary::platform {

// Turns the kernel's evdev key records of one or more keyboards into the application's key events. Modifier
// keys go by the keysym they type in the keymap given (so a key remapped there acts as what it types), the
// function key by its evdev code; other keys through the key code table. Auto-repeats of a key that is no
// modifier are key-downs; anything but a key record is ignored.
class EvdevKeyDecoder {
public:
    // The keysym the unshifted key of an evdev code types; XKB_KEY_NoSymbol (0) when none.
    using Keysyms = std::function<std::uint32_t(std::uint32_t evdevCode)>;

    // The evdev record's fields (struct input_event without its time).
    struct Record {
        std::uint16_t type;
        std::uint16_t code;
        std::int32_t value;
    };

    explicit EvdevKeyDecoder(Keysyms keysyms);

    // The keysyms of the layout named by the XKB_DEFAULT_* variables, else the built-in default (us).
    static Keysyms defaultLayout();

    std::optional<KeyEvent> decode(const Record& record);
    // Forgets the held modifiers and the caps lock state.
    void reset();

private:
    std::optional<KeyEvent> decodeModifier(
        std::uint32_t code, bool pressed, std::uint16_t keyCode, ModifierFlags flag);
    ModifierFlags flags() const;

    Keysyms keysyms_;
    std::map<std::uint32_t, ModifierFlags> heldModifiers_;
    bool capsLocked_ = false;
};

} // namespace tessary::platform
