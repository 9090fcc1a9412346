#pragma once

#include <unicode/unistr.h>

#include <string>
#include <string_view>

namespace wordmere::unicode {

// Conversions between the engine's UTF-8 interface and ICU strings. Invalid UTF-8 becomes U+FFFD.
icu::UnicodeString fromUtf8(std::string_view text);
std::string toUtf8(const icu::UnicodeString& text);

// Unicode canonical composition (NFC).
icu::UnicodeString composed(const icu::UnicodeString& text);

// The Unicode default full case mappings, independent of any locale (ß upper-cases to SS).
icu::UnicodeString lowercased(const icu::UnicodeString& text);
icu::UnicodeString uppercased(const icu::UnicodeString& text);
icu::UnicodeString caseFolded(const icu::UnicodeString& text);

// The text with its diacritical marks removed: é becomes e, Ç becomes C.
icu::UnicodeString withoutDiacritics(const icu::UnicodeString& text);

// Whether every code unit of the text is ASCII.
bool isAscii(const icu::UnicodeString& text);

} // namespace wordmere::unicode
