#pragma once

#include <string>
#include <vector>

namespace wordmere {

// What the output guards decided: the fallback text with its one fallback tag, or the model's repaired
// output with the tags of its repairs, in the order they arose.
struct GuardResult {
    std::string text;
    std::vector<std::string> tags;

    bool operator==(const GuardResult&) const = default;
};

} // namespace wordmere
