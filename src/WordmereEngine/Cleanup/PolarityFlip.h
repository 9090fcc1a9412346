#pragma once

#include <optional>
#include <string>

namespace wordmere::OutputGuards {

// Whether a watched word is negated on one side only, and which.
struct PolarityFlip {
    bool flipped = false;
    std::optional<std::string> word;
};

} // namespace wordmere::OutputGuards
