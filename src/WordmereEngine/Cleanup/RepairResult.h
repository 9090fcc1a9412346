#pragma once

#include <string>
#include <vector>

namespace wordmere {

// The text after an output repair and the tags of the changes it made, in the order it made them.
struct RepairResult {
    std::string text;
    std::vector<std::string> tags;

    bool operator==(const RepairResult&) const = default;
};

} // namespace wordmere
