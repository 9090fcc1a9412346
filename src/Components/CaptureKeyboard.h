#pragma once

#include <cstdint>
#include <string>

namespace tessary {

// The keyboard as a settings key capture reads it: what a key types with no modifier held on the selected
// layout, and whether Caps Lock is locked. Main thread only.
class CaptureKeyboard {
public:
    virtual ~CaptureKeyboard() = default;

    // Reads the keymap again; called when a capture starts, so a layout switched since is seen.
    virtual void refresh() = 0;
    // What the key of an X11 key code types at level 1 of the selected group, as UTF-8; empty for a key
    // that types nothing (a dead key, a function key).
    virtual std::string levelOneCharacters(std::uint32_t x11KeyCode) = 0;
    // Whether Caps Lock is locked now.
    virtual bool capsLockOn() = 0;
};

} // namespace tessary
