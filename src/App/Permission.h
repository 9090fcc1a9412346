#pragma once

#include "App/RawValueEnum.h"

#include <array>
#include <string_view>
#include <utility>

namespace tessary {

// The grants dictation needs: the microphone (capture) and accessibility (key listening, reading the
// focused field, posting the paste).
enum class Permission { microphone, accessibility };

template <> struct RawValues<Permission> {
    static constexpr std::array<std::pair<Permission, std::string_view>, 2> cases { {
        { Permission::microphone, "microphone" },
        { Permission::accessibility, "accessibility" },
    } };
};

} // namespace tessary
