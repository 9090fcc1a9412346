#include "WordmereEngine/TextStyle.h"

#include <array>
#include <utility>

namespace wordmere {

namespace {

constexpr std::array<std::pair<TextStyle, std::string_view>, 4> textStyleRawValues { {
    { TextStyle::formal, "formal" },
    { TextStyle::casual, "casual" },
    { TextStyle::veryCasual, "very_casual" },
    { TextStyle::excited, "excited" },
} };

} // namespace

std::string_view rawValue(TextStyle value)
{
    for (const auto& [candidate, raw] : textStyleRawValues) {
        if (candidate == value) {
            return raw;
        }
    }
    return {};
}

std::optional<TextStyle> textStyleFromRawValue(std::string_view text)
{
    for (const auto& [candidate, raw] : textStyleRawValues) {
        if (raw == text) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace wordmere
