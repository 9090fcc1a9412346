#pragma once

#include "Pages/DiffSeg.h"

#include <variant>
#include <vector>

namespace tessary {

// The result of a word diff: the aligned words, or the mark of a take too long to diff.
struct DiffRender {
    struct TooLong {
        bool operator==(const TooLong&) const = default;
    };

    std::variant<std::vector<DiffSeg>, TooLong> value;

    bool isTooLong() const { return std::holds_alternative<TooLong>(value); }
    // The segments; empty for a too-long result.
    const std::vector<DiffSeg>& segments() const;

    bool operator==(const DiffRender&) const = default;
};

} // namespace tessary
