#include "WordmereEngine/CleanupLevel.h"

#include <array>
#include <utility>

namespace wordmere {

namespace {

constexpr std::array<std::pair<CleanupLevel, std::string_view>, 4> cleanupLevelRawValues { {
    { CleanupLevel::off, "off" },
    { CleanupLevel::light, "light" },
    { CleanupLevel::medium, "medium" },
    { CleanupLevel::high, "high" },
} };

} // namespace

std::string_view rawValue(CleanupLevel value)
{
    for (const auto& [candidate, raw] : cleanupLevelRawValues) {
        if (candidate == value) {
            return raw;
        }
    }
    return {};
}

std::optional<CleanupLevel> cleanupLevelFromRawValue(std::string_view text)
{
    for (const auto& [candidate, raw] : cleanupLevelRawValues) {
        if (raw == text) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace wordmere
