#pragma once

#include "App/RawValueEnum.h"

#include <array>
#include <string_view>
#include <utility>

namespace tessary {

// The pill's visible mode, set only by the pill controller.
enum class PillState { micro, prompt, rec, lock, stt, polish, paste, cancel };

template <> struct RawValues<PillState> {
    static constexpr std::array<std::pair<PillState, std::string_view>, 8> cases { {
        { PillState::micro, "micro" },
        { PillState::prompt, "prompt" },
        { PillState::rec, "rec" },
        { PillState::lock, "lock" },
        { PillState::stt, "stt" },
        { PillState::polish, "polish" },
        { PillState::paste, "paste" },
        { PillState::cancel, "cancel" },
    } };
};

} // namespace tessary
