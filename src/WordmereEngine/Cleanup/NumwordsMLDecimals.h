#pragma once

#include <unicode/unistr.h>

#include <string_view>

namespace wordmere::NumwordsML {

// Decimal numbers spoken with the language's decimal word: the integer part a run of number words, the
// decimals single digit words («drei komma eins vier» gives «3,14»). The decimal mark is «,»; the integer is
// written without grouping. A decimal word above nine («tres coma catorce») leaves the match as written; a
// language without a decimal word leaves the text unchanged.
icu::UnicodeString applyDecimals(const icu::UnicodeString& text, std::string_view lang);

} // namespace wordmere::NumwordsML
