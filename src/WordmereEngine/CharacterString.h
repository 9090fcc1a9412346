#pragma once

#include <unicode/unistr.h>

#include <cstdint>
#include <vector>

namespace wordmere {

// The UTF-16 offsets at which the user-perceived characters (extended grapheme clusters) of a text begin,
// followed by the text's length. A carriage return followed by a line feed is one character.
std::vector<std::int32_t> characterBoundaries(const icu::UnicodeString& text);

// A text seen as a sequence of user-perceived characters. Character positions run from 0 to size(); each
// maps to the UTF-16 offset at which the character begins.
class CharacterString {
public:
    explicit CharacterString(icu::UnicodeString text);

    const icu::UnicodeString& text() const { return text_; }
    std::int32_t size() const { return std::int32_t(boundaries_.size()) - 1; }

    // The UTF-16 offset of character position `position` (0 to size()).
    std::int32_t offset(std::int32_t position) const { return boundaries_[std::size_t(position)]; }

    // The first code point of character `position`, which decides its class.
    UChar32 firstCodePoint(std::int32_t position) const;
    // The characters from `first` up to, not including, `last`.
    icu::UnicodeString slice(std::int32_t first, std::int32_t last) const;
    icu::UnicodeString character(std::int32_t position) const { return slice(position, position + 1); }

    // The UTF-16 offset of the first occurrence of `needle` at or after `fromOffset` that begins and ends
    // on character boundaries, or -1. Both texts should be in NFC for canonically equivalent matches.
    std::int32_t find(const icu::UnicodeString& needle, std::int32_t fromOffset) const;

private:
    bool isBoundary(std::int32_t offset) const;

    icu::UnicodeString text_;
    std::vector<std::int32_t> boundaries_;
};

} // namespace wordmere
