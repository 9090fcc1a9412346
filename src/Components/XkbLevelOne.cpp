#include "Components/XkbLevelOne.h"

#include <QString>

namespace tessary {

std::string xkbLevelOneCharacters(xkb_keymap* keymap, xkb_layout_index_t group, std::uint32_t x11KeyCode)
{
    if (!keymap)
        return {};
    const xkb_keysym_t* symbols = nullptr;
    if (xkb_keymap_key_get_syms_by_level(keymap, x11KeyCode, group, 0, &symbols) != 1)
        return {};
    const char32_t character = xkb_keysym_to_utf32(symbols[0]);
    if (character == 0)
        return {};
    return QString::fromUcs4(&character, 1).toStdString();
}

} // namespace tessary
