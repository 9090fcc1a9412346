#include "Platform/Input/KeyboardLayoutKeys.h"

#include <array>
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

// Whether a level is reached with no modifier (false), with Shift alone (true), or neither (none).
std::optional<bool> shiftForLevel(
    xkb_keymap* keymap, xkb_keycode_t keycode, xkb_layout_index_t layout, xkb_level_index_t level)
{
    const xkb_mod_mask_t shiftMask = 1u << xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
    std::array<xkb_mod_mask_t, 16> masks {};
    const auto count
        = xkb_keymap_key_get_mods_for_level(keymap, keycode, layout, level, masks.data(), masks.size());
    std::optional<bool> shift;
    for (std::size_t index = 0; index < count; ++index) {
        if (masks[index] == 0) {
            return false;
        }
        if (masks[index] == shiftMask) {
            shift = true;
        }
    }
    return shift;
}

} // namespace

KeyboardLayoutKeys::KeyboardLayoutKeys(xkb_keymap* keymap, xkb_state* state)
{
    const auto first = std::max(xkb_keymap_min_keycode(keymap), lowestKeycode);
    const auto last = std::min(xkb_keymap_max_keycode(keymap), highestKeycode);
    for (auto keycode = first; keycode <= last; ++keycode) {
        if (xkb_keymap_num_layouts_for_key(keymap, keycode) == 0) {
            spare_.push_back(keycode);
            continue;
        }
        const auto layout = xkb_state_key_get_layout(state, keycode);
        if (layout == XKB_LAYOUT_INVALID) {
            continue;
        }
        const auto levels = xkb_keymap_num_levels_for_key(keymap, keycode, layout);
        for (xkb_level_index_t level = 0; level < levels; ++level) {
            const auto shift = shiftForLevel(keymap, keycode, layout, level);
            if (!shift) {
                continue;
            }
            const xkb_keysym_t* symbols = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(keymap, keycode, layout, level, &symbols);
            for (int index = 0; index < count; ++index) {
                add(symbols[index], LayoutKey { keycode, *shift });
            }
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
