#pragma once

#include <optional>
#include <string_view>

namespace wordmere {

// How much cleanup is asked of the polish, as sent with every polish request by its raw value.
enum class CleanupLevel {
    off,
    light,
    medium,
    high,
};

std::string_view rawValue(CleanupLevel value);
// The case whose raw value equals the text exactly, or nothing.
std::optional<CleanupLevel> cleanupLevelFromRawValue(std::string_view text);

} // namespace wordmere
