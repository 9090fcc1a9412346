#pragma once

#include <string>

namespace tessary {

// One word of a word diff and what the polish did with it.
struct DiffSeg {
    enum class Kind { same, added, removed };

    std::string text;
    Kind kind = Kind::same;

    bool operator==(const DiffSeg&) const = default;
};

} // namespace tessary
