#pragma once

#include "App/RawValueEnum.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <string_view>
#include <utility>

namespace tessary {

// The kind of application a take is aimed at, which picks a per-category writing style. The texts
// are stored in the settings and shown as labels.
enum class AppCategory { messaging, mail, docs, social };

template <> struct RawValues<AppCategory> {
    static constexpr std::array<std::pair<AppCategory, std::string_view>, 4> cases { {
        { AppCategory::messaging, "Messages & chat" },
        { AppCategory::mail, "Mail" },
        { AppCategory::docs, "Docs & notes" },
        { AppCategory::social, "Social" },
    } };
};

// Encoded as its text; decoding any other text is an error.
void to_json(nlohmann::json& json, AppCategory value);
void from_json(const nlohmann::json& json, AppCategory& value);

} // namespace tessary
