#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessary::platform {

// A keyboard layout made for the keys a virtual keyboard has to type: each keysym on a key of its own, in the
// order they were first needed, as XKB keymap text. Key codes stay below 256, so X11 clients behind the
// compositor can take them too.
class VirtualKeymap {
public:
    // How many keysyms one keymap holds.
    static constexpr std::size_t capacity = 240;

    // The evdev key code (the XKB key code less 8) that types `keysym`, adding a key for it when it has none;
    // none when the keymap is full.
    std::optional<std::uint32_t> keyFor(std::uint32_t keysym);
    // Whether a key was added since the text was last taken.
    bool changed() const { return changed_; }
    // The keymap as XKB text (XKB_KEYMAP_FORMAT_TEXT_V1); clears `changed`.
    std::string takeText();
    // Starts over with no keys.
    void clear();

private:
    std::vector<std::uint32_t> keysyms_;
    bool changed_ = true;
};

} // namespace tessary::platform
