#pragma once

#include <cstdint>

namespace tessary::platform {

// A range of text in UTF-16 code units. A backend reports what the target reports; readers reject
// negative values.
struct TextRange {
    std::int64_t location = 0;
    std::int64_t length = 0;

    friend bool operator==(const TextRange&, const TextRange&) = default;
};

} // namespace tessary::platform
