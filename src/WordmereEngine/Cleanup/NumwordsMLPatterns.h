#pragma once

#include <unicode/unistr.h>

#include <string_view>

// Pattern fragments built from the number-word tables. Each alternation of words is sorted longest first and
// matches the words with or without accents (see accentInsensitive); the users compile them case-insensitive.
// A language without number words gives an empty fragment.
namespace wordmere::NumwordsML {

// One number token. German and Swedish: a fused word of number words and connectors holding at least one
// number word («zweihundertdreiundzwanzig»). French: number words joined by hyphens («vingt-deux»). Spanish
// and Portuguese: one number word.
icu::UnicodeString numberTokenPattern(std::string_view lang);

// numberTokenPattern of the language, built for all five languages at once on first use.
const icu::UnicodeString& numtok(std::string_view lang);

// The language's word for "and" as a group.
icu::UnicodeString connAlt(std::string_view lang);

// A run of number tokens separated by spaces or tabs, with an optional connector between two tokens. A lazy
// run takes as few tokens as let the rest of its pattern match.
icu::UnicodeString runAlt(std::string_view lang, bool lazy);

// The month names in calendar order, and the weekday names longest first ("sv" and "de" only).
icu::UnicodeString monthAlt(std::string_view lang);
icu::UnicodeString weekdayAlt(std::string_view lang);

} // namespace wordmere::NumwordsML
