#pragma once

#include <unicode/unistr.h>

namespace wordmere {

// Gives the plain numbers of `text` (ASCII digits, ungrouped or grouped by commas in threes, with an
// optional decimal part) the spelling they had in `original` when only their grouping differs: each
// spelling of the original is handed out once, in order of occurrence. Numbers inside longer protected
// tokens, numbers of other values and surplus occurrences stay as they are.
icu::UnicodeString restoreEquivalentNumberSpellings(
    const icu::UnicodeString& text, const icu::UnicodeString& original);

// Whether a code unit belongs to a number written in ASCII digits: a digit, or a comma or dot of its
// grouping or decimal part.
bool isNumberUnit(char16_t c);

// Whether two number texts name the same number: the same text, or plain numbers whose grouping alone
// differs (1000 and 1,000).
bool sameNumber(const icu::UnicodeString& a, const icu::UnicodeString& b);

} // namespace wordmere
