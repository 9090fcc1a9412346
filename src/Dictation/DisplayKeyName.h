#pragma once

#include <string>
#include <string_view>

namespace tessary {

// How a stored key name is shown on this desktop: modifier names become the keys that hold them ("fn" is
// "Right Ctrl", "ctrl" "Ctrl", "opt" "Alt", "cmd" "Super", "shift" "Shift", "caps" "Caps Lock", aliases
// included), chord pieces are joined by "+", and every other name is shown as it is.
std::string displayKeyName(std::string_view name);

} // namespace tessary
