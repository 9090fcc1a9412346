#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tessary::platform {

// Lends spare key codes to keysyms that no key of the layout produces. A key code keeps its keysym while the
// pool lives, so a target that reads the key mapping late still sees the symbol it was typed with; only
// when every spare key is taken is the one used longest ago mapped anew.
class SpareKeycodes {
public:
    struct Assignment {
        std::uint32_t keycode = 0;
        // The key code must be mapped to the keysym before it is pressed.
        bool needsMapping = false;

        bool operator==(const Assignment&) const = default;
    };

    explicit SpareKeycodes(std::vector<std::uint32_t> keycodes);

    // The key code for the keysym; none when there is no spare key code at all.
    std::optional<Assignment> assign(std::uint32_t keysym);
    // The key codes that were mapped, to be given back their empty mapping.
    std::vector<std::uint32_t> mappedKeycodes() const;

private:
    struct Slot {
        std::uint32_t keycode = 0;
        std::uint32_t keysym = 0;
        std::uint64_t lastUse = 0;
    };

    std::vector<Slot> slots_;
    std::uint64_t uses_ = 0;
};

} // namespace tessary::platform
