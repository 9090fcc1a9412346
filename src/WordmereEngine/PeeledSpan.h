#pragma once

#include "WordmereEngine/CharacterString.h"

#include <cstdint>

namespace wordmere {

// A span of text split into the punctuation before its first letter or number (prefix), what lies between
// its first and last letter or number (core), an English possessive ending of the core ("'s" or "’s"),
// and the punctuation after it (suffix). All four are character positions in the text; a span without a
// letter or number is all prefix.
struct PeeledSpan {
    std::int32_t first = 0;
    std::int32_t coreStart = 0;
    std::int32_t coreEnd = 0;
    std::int32_t possessiveEnd = 0;
    std::int32_t last = 0;

    bool operator==(const PeeledSpan&) const = default;
};

// Peels the characters `first` up to, not including, `last` of the text.
PeeledSpan peel(const CharacterString& text, std::int32_t first, std::int32_t last);

} // namespace wordmere
