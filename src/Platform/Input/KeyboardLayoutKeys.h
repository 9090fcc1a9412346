#pragma once

#include "Platform/Input/LayoutKey.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

struct xkb_keymap;
struct xkb_state;

namespace tessary::platform {

// Which key of the keyboard types a keysym in the layout and lock state active now (so Caps Lock does not
// change what is typed), and which key codes carry no symbol at all (spare keys that typing may borrow).
// Only keys pressed alone or with Shift are used, so typing never has to press AltGr; keypad keys are never
// used for text.
class KeyboardLayoutKeys {
public:
    KeyboardLayoutKeys(xkb_keymap* keymap, xkb_state* state);

    // The key for a keysym; a character's keysym also finds a key whose keysym differs but types the same
    // character (a legacy and a Unicode keysym). A key without Shift is preferred.
    std::optional<LayoutKey> find(std::uint32_t keysym) const;
    const std::vector<std::uint32_t>& spareKeycodes() const { return spare_; }

private:
    void add(std::uint32_t keysym, LayoutKey key);

    std::unordered_map<std::uint32_t, LayoutKey> keys_;
    std::vector<std::uint32_t> spare_;
};

} // namespace tessary::platform
