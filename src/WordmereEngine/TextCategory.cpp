#include "WordmereEngine/TextCategory.h"

#include <array>
#include <utility>

namespace wordmere {

namespace {

constexpr std::array<std::pair<TextCategory, std::string_view>, 6> textCategoryRawValues { {
    { TextCategory::personal, "personal" },
    { TextCategory::work, "work" },
    { TextCategory::email, "email" },
    { TextCategory::other, "other" },
    { TextCategory::code, "code" },
    { TextCategory::ai, "ai" },
} };

} // namespace

std::string_view rawValue(TextCategory value)
{
    for (const auto& [candidate, raw] : textCategoryRawValues) {
        if (candidate == value) {
            return raw;
        }
    }
    return {};
}

std::optional<TextCategory> textCategoryFromRawValue(std::string_view text)
{
    for (const auto& [candidate, raw] : textCategoryRawValues) {
        if (raw == text) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace wordmere
