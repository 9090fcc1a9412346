#pragma once

#include <array>
#include <string_view>

namespace tessary::platform {

// The types under which plain UTF-8 text is offered and looked for, most preferred first.
inline constexpr std::array<std::string_view, 3> clipboardTextTypes {
    "UTF8_STRING",
    "text/plain;charset=utf-8",
    "text/plain",
};

} // namespace tessary::platform
