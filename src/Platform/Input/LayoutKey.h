#pragma once

#include <cstdint>

namespace tessary::platform {

// A key of the active keyboard layout that produces a given keysym, pressed alone or with Shift.
struct LayoutKey {
    std::uint32_t keycode = 0;
    bool shift = false;

    bool operator==(const LayoutKey&) const = default;
};

} // namespace tessary::platform
