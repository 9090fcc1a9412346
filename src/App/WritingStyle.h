#pragma once

#include "App/RawValueEnum.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <string_view>
#include <utility>

namespace tessary {

// The tone a polished text is written in. The texts are stored in the settings and shown as labels.
enum class WritingStyle { general, casual, formal };

template <> struct RawValues<WritingStyle> {
    static constexpr std::array<std::pair<WritingStyle, std::string_view>, 3> cases { {
        { WritingStyle::general, "General" },
        { WritingStyle::casual, "Casual" },
        { WritingStyle::formal, "Formal" },
    } };
};

// Encoded as its text; decoding any other text is an error.
void to_json(nlohmann::json& json, WritingStyle value);
void from_json(const nlohmann::json& json, WritingStyle& value);

} // namespace tessary
