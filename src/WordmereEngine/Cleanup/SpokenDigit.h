#pragma once

#include <unicode/unistr.h>

#include <string_view>

namespace wordmere {

// Whether a word is one digit as a language speaks it: a string of ASCII digits in any language; in English
// (code "en") a digit word from «zero» and «oh» to «nine»; in Swedish, German, Spanish, French or Portuguese
// a number word of that language worth 0 to 9 («fünf», «två», «uno»), compared folded. Any other code knows
// only the digit strings. Such words repeat in a spoken number without being a stutter.
bool isSpokenDigit(const icu::UnicodeString& word, std::string_view lang);

} // namespace wordmere
