#pragma once

#include <unicode/unistr.h>

#include <string_view>

namespace wordmere {

// Whether a word is a number as a language speaks it: a string of ASCII digits in any language; in English
// (code "en") a number word from «zero» and «oh» to «nineteen», the tens, «hundred», «thousand» and
// «million»; in Swedish, German, Spanish, French or Portuguese a word of number words of that language
// («fünfundzwanzig», «två», «mil»), compared folded. Any other code knows only the digit strings. Such words
// repeat in a spoken number without being a stutter.
bool isSpokenNumberWord(const icu::UnicodeString& word, std::string_view lang);

// Whether a word is the word for "and" that joins number words in the language («och», «und», «y», «et»,
// «e»); none in English or any other code.
bool isNumberConnector(const icu::UnicodeString& word, std::string_view lang);

} // namespace wordmere
