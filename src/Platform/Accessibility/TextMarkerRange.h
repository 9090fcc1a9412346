#pragma once

#include <string>

namespace tessary::platform {

// An opaque position range inside a text, as some accessibility services hand out instead of character
// ranges. Only its equality is meaningful. AT-SPI has none, so its backend never reports one.
struct TextMarkerRange {
    std::string token;

    friend bool operator==(const TextMarkerRange&, const TextMarkerRange&) = default;
};

} // namespace tessary::platform
