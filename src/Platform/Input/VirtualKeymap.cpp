#include "Platform/Input/VirtualKeymap.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <xkbcommon/xkbcommon.h>

namespace tessary::platform {

namespace {

// Evdev key codes start at 1; XKB key codes are 8 higher.
constexpr std::uint32_t firstKey = 1;
constexpr std::uint32_t xkbOffset = 8;

std::string keysymName(std::uint32_t keysym)
{
    std::array<char, 64> name {};
    if (xkb_keysym_get_name(keysym, name.data(), name.size()) <= 0) {
        return fmt::format("0x{:08x}", keysym);
    }
    return name.data();
}

} // namespace

std::optional<std::uint32_t> VirtualKeymap::keyFor(std::uint32_t keysym)
{
    auto found = std::find(keysyms_.begin(), keysyms_.end(), keysym);
    if (found == keysyms_.end()) {
        if (keysyms_.size() == capacity) {
            return std::nullopt;
        }
        keysyms_.push_back(keysym);
        changed_ = true;
        found = keysyms_.end() - 1;
    }
    return firstKey + static_cast<std::uint32_t>(found - keysyms_.begin());
}

std::string VirtualKeymap::takeText()
{
    changed_ = false;
    std::string keycodes;
    std::string symbols;
    for (std::size_t index = 0; index < keysyms_.size(); ++index) {
        const auto code = firstKey + xkbOffset + static_cast<std::uint32_t>(index);
        keycodes += fmt::format("    <K{}> = {};\n", code, code);
        symbols += fmt::format("    key <K{}> {{ [ {} ] }};\n", code, keysymName(keysyms_[index]));
    }
    return fmt::format("xkb_keymap {{\n"
                       "xkb_keycodes \"tessary\" {{\n    minimum = 8;\n    maximum = 255;\n{}}};\n"
                       "xkb_types \"tessary\" {{ include \"complete\" }};\n"
                       "xkb_compatibility \"tessary\" {{ include \"complete\" }};\n"
                       "xkb_symbols \"tessary\" {{\n{}}};\n"
                       "}};\n",
        keycodes, symbols);
}

void VirtualKeymap::clear()
{
    keysyms_.clear();
    changed_ = true;
}

} // namespace tessary::platform
