#pragma once

#include <unicode/unistr.h>

#include <string_view>

namespace wordmere::NumwordsML {

// Spoken numbers of a Swedish ("sv"), German ("de"), Spanish ("es"), French ("fr") or Portuguese ("pt") text
// written as digits: decimals, amounts of money, clock times, dates, percentages and the remaining runs of
// number words, each read before the next so that a structured form is found before its words become plain
// numbers; month names then take the language's letter case. An empty text, and a text of any other code
// ("en", "EN", ""), come back unchanged. Pure and safe on any thread.
icu::UnicodeString digitizeNumbers(const icu::UnicodeString& text, std::string_view lang);

} // namespace wordmere::NumwordsML
