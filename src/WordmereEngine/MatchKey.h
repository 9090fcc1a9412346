#pragma once

#include <unicode/unistr.h>

#include <cstdint>
#include <vector>

namespace wordmere {

// The form in which the vocabulary corrector compares texts: composed to NFC, lower-cased, and only the
// characters that are letters or numbers kept, in order. Chat GPT, chat-gpt and ChatGPT share the key
// chatgpt; accented letters stay accented.
class MatchKey {
public:
    MatchKey() = default;

    const icu::UnicodeString& text() const { return text_; }
    bool empty() const { return text_.isEmpty(); }
    // The number of characters.
    std::int32_t length() const;
    // Whether character `i` of this key is canonically equivalent to character `j` of `other`.
    bool sameCharacter(std::int32_t i, const MatchKey& other, std::int32_t j) const;
    // Whether every character is a single ASCII code unit.
    bool isAscii() const { return boundaries_.empty(); }
    // The code points above 127, in order.
    icu::UnicodeString nonAsciiCodePoints() const;

    bool operator==(const MatchKey& other) const { return text_ == other.text_; }

    friend MatchKey normalizeKey(const icu::UnicodeString& text);

private:
    std::int32_t start(std::int32_t i) const;
    std::int32_t characterLength(std::int32_t i) const;

    icu::UnicodeString text_;
    // Character boundaries of a key with non-ASCII characters; empty for an ASCII key.
    std::vector<std::int32_t> boundaries_;
};

// The match key of a text.
MatchKey normalizeKey(const icu::UnicodeString& text);

} // namespace wordmere
