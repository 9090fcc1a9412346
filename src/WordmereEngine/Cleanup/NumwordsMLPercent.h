#pragma once

#include <unicode/unistr.h>

#include <string_view>

namespace wordmere::NumwordsML {

// Percentages written with «%»: a spoken number («fünfundzwanzig Prozent» gives «25 %», without grouping) or
// digits («25 Prozent» gives «25 %») before the language's percent word. A language without a percent word
// leaves the text unchanged.
icu::UnicodeString applyPercent(const icu::UnicodeString& text, std::string_view lang);

// Whether the two words, with a space between them, are the language's percent word («pour cent», «por
// ciento»): the second is then no number of its own.
bool isPercentWord(const icu::UnicodeString& first, const icu::UnicodeString& second, std::string_view lang);

} // namespace wordmere::NumwordsML
