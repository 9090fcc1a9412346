#pragma once

#include "WordmereEngine/CharacterString.h"

#include <cstdint>
#include <vector>

namespace wordmere {

// A maximal run of characters that are not whitespace: character positions `first` up to, not including,
// `last`.
struct Token {
    std::int32_t first = 0;
    std::int32_t last = 0;

    bool operator==(const Token&) const = default;
};

// The tokens of a text, in text order.
std::vector<Token> tokenize(const CharacterString& text);

// The number of tokens of a text.
std::int32_t tokenCount(const icu::UnicodeString& text);

} // namespace wordmere
