#pragma once

#include <unicode/unistr.h>

#include <string>
#include <string_view>

namespace wordmere::DoubleMetaphone {

// The primary and alternate phonetic codes of a word, made of the letters A, F, H, J, K, L, M, N, P, R,
// S, T, X and the digit 0 (the TH sound).
struct Codes {
    std::string primary;
    std::string alternate;

    bool operator==(const Codes&) const = default;
};

// The Double Metaphone codes of a text, each cut to `maxLength` characters (not negative). Diacritics are
// removed and the text upper-cased before only the letters A to Z are kept, so text of several words
// encodes as one word; a text without such letters yields two empty codes.
Codes encode(const icu::UnicodeString& text, int maxLength);
Codes encode(std::string_view text, int maxLength);

} // namespace wordmere::DoubleMetaphone
