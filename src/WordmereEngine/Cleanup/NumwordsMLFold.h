#pragma once

#include <unicode/unistr.h>

namespace wordmere::NumwordsML {

// The form under which number words are looked up: lower case, ß written ss, diacritical marks removed
// («Fünf» gives «funf», «två» gives «tva»). Letters without a decomposition (ø, æ) stay.
icu::UnicodeString foldWord(const icu::UnicodeString& word);

// A pattern fragment that matches a folded word with or without its accents: a letter with an accent class
// matches any letter of its class, a double s also matches ß, every other character matches itself. Patterns
// that embed it are compiled case-insensitive, so capitals match too.
icu::UnicodeString accentInsensitive(const icu::UnicodeString& folded);

} // namespace wordmere::NumwordsML
