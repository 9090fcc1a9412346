#pragma once

#include <cstdint>

namespace wordmere {

// A range of a text in UTF-16 code units: `start` up to, not including, `end`.
struct Utf16Range {
    std::int32_t start = 0;
    std::int32_t end = 0;

    std::int32_t length() const { return end - start; }
    bool operator==(const Utf16Range&) const = default;
};

} // namespace wordmere
