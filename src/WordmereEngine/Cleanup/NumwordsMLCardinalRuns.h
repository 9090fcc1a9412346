#pragma once

#include <unicode/unistr.h>

#include <string_view>

namespace wordmere::NumwordsML {

// Free-standing number words written as digits: a run of number words, joined by spaces or tabs and
// optionally a connector between two of them, becomes its value («zweihundertdreiundzwanzig Äpfel» gives
// «223 Äpfel», «tre miljoner» gives «3 000 000»). Values from 1500 to 2099 are written as years, without a
// separator; other values in groups of three joined by `sep`. A lone article («ein Haus») and a lone lexicon
// word up to fifteen («zwei») stay words. A run that cannot be composed stays as written, and its second word
// may start a run of its own. A language without number words leaves the text unchanged.
icu::UnicodeString digitizeCardinalRuns(
    const icu::UnicodeString& text, std::string_view lang, const icu::UnicodeString& sep);

} // namespace wordmere::NumwordsML
