#pragma once

#include <unicode/unistr.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wordmere::text {

// Text helpers of the cleanup passes. A character is a user-perceived character (extended grapheme cluster);
// whitespace is Unicode White_Space, line breaks included.

// The text without the whitespace and line breaks at both ends.
icu::UnicodeString trimmed(const icu::UnicodeString& text);
std::string trimmed(std::string_view text);

std::int32_t characterCount(const icu::UnicodeString& text);
std::vector<icu::UnicodeString> characters(const icu::UnicodeString& text);

// The non-empty runs of characters between whitespace characters, punctuation kept.
std::vector<icu::UnicodeString> whitespaceWords(const icu::UnicodeString& text);

// The form under which canonically equivalent texts (precomposed é and e + combining acute) are one key.
icu::UnicodeString canonicalKey(const icu::UnicodeString& text);
bool canonicallyEqual(const icu::UnicodeString& a, const icu::UnicodeString& b);

// The text with its first character upper-cased by the full case mapping (ß becomes SS), the rest as it was.
icu::UnicodeString capitalizedFirst(const icu::UnicodeString& text);

} // namespace wordmere::text
