#include "Platform/Input/KeyboardLayoutKeys.h"

#include <memory>
#include <xkbcommon/xkbcommon.h>

namespace tessary::platform {

namespace {

// X core key codes run from 8 to 255; the layout may name keys outside that which no event can carry.
constexpr xkb_keycode_t lowestKeycode = 8;
constexpr xkb_keycode_t highestKeycode = 255;

bool isKeypadKeysym(xkb_keysym_t keysym)
{
    return keysym >= XKB_KEY_KP_Space && keysym <= XKB_KEY_KP_Equal;
}

bool isPrintable(std::uint32_t character)
{
    return character >= 0x20 && !(character >= 0x7F && character <= 0x9F);
}

// The one keysym that stands for the character a keysym types (the legacy one where there is one), or none.
xkb_keysym_t canonicalKeysym(xkb_keysym_t keysym)
{
    if (isKeypadKeysym(keysym)) {
        return XKB_KEY_NoSymbol;
    }
    const auto character = xkb_keysym_to_utf32(keysym);
    return isPrintable(character) ? xkb_utf32_to_keysym(character) : XKB_KEY_NoSymbol;
}

struct StateDeleter {
    void operator()(xkb_state* state) const { xkb_state_unref(state); }
};

// The live state with only `pressed` held down: its locked and latched modifiers (Caps Lock, Num Lock) and
// its layout stay as they are, because pressing a key does not change them.
std::unique_ptr<xkb_state, StateDeleter> stateWithPressed(
    xkb_keymap* keymap, xkb_state* live, xkb_mod_mask_t pressed)
{
    std::unique_ptr<xkb_state, StateDeleter> state(xkb_state_new(keymap));
    xkb_state_update_mask(state.get(), pressed, xkb_state_serialize_mods(live, XKB_STATE_MODS_LATCHED),
        xkb_state_serialize_mods(live, XKB_STATE_MODS_LOCKED),
        xkb_state_serialize_layout(live, XKB_STATE_LAYOUT_DEPRESSED),
        xkb_state_serialize_layout(live, XKB_STATE_LAYOUT_LATCHED),
        xkb_state_serialize_layout(live, XKB_STATE_LAYOUT_LOCKED));
    return state;
}

} // namespace

KeyboardLayoutKeys::KeyboardLayoutKeys(xkb_keymap* keymap, xkb_state* state)
{
    const auto first = std::max(xkb_keymap_min_keycode(keymap), lowestKeycode);
    const auto last = std::min(xkb_keymap_max_keycode(keymap), highestKeycode);
    for (auto keycode = first; keycode <= last; ++keycode) {
        if (xkb_keymap_num_layouts_for_key(keymap, keycode) == 0) {
            spare_.push_back(keycode);
        }
    }
    // What a target would read from each key pressed alone and with Shift, capitals and all.
    const xkb_mod_mask_t shiftMask = 1u << xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
    for (const bool shift : { false, true }) {
        auto pressed = stateWithPressed(keymap, state, shift ? shiftMask : 0);
        for (auto keycode = first; keycode <= last; ++keycode) {
            add(xkb_state_key_get_one_sym(pressed.get(), keycode), LayoutKey { keycode, shift });
        }
    }
}

void KeyboardLayoutKeys::add(std::uint32_t keysym, LayoutKey key)
{
    if (keysym == XKB_KEY_NoSymbol || isKeypadKeysym(keysym)) {
        return;
    }
    auto place = [this, key](std::uint32_t name) {
        auto [found, inserted] = keys_.emplace(name, key);
        if (!inserted && found->second.shift && !key.shift) {
            found->second = key;
        }
    };
    place(keysym);
    const auto canonical = canonicalKeysym(keysym);
    if (canonical != keysym && canonical != XKB_KEY_NoSymbol) {
        place(canonical);
    }
}

std::optional<LayoutKey> KeyboardLayoutKeys::find(std::uint32_t keysym) const
{
    auto found = keys_.find(keysym);
    if (found == keys_.end()) {
        found = keys_.find(canonicalKeysym(keysym));
    }
    if (found == keys_.end()) {
        return std::nullopt;
    }
    return found->second;
}

} // namespace tessary::platform
