#pragma once

#include <unicode/unistr.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The value that number words stand for, and how values are written.
namespace wordmere::NumwordsML {

// The value of folded lexicon words in their order («drei», «hundert», «und», «zwanzig» is 320; «zwei»,
// «tausend», «drei» is 2003). A scale word multiplies the open group; connectors only join. Nothing for an
// empty list, a list of connectors only, a word that is no number word of the language, two values of 10 or
// more in a row or two values below 10 in one group without a hundred or scale word between them (spoken
// digits, «eins zwei»), a value below 10 before one of 10 or more (only German joins them, with «und» and a
// whole ten: «einundzwanzig»), a value below 10 after one of 10 or more that is no whole ten («zwölf
// eine»), a hundreds word after a value («un cien»), a second hundred in one group («zweihundert
// dreihundert»), and a value beyond the 64-bit range. French compounds spelled with spaces («quatre vingt
// dix») are read as the hyphenated ones.
std::optional<std::int64_t> compose(const std::vector<icu::UnicodeString>& words, std::string_view lang);

// The value of number words written apart, each given as the lexicon words it stands for: composed as one
// list, provided each word joins what stands before it as a number does. A word joins after a whole ten when
// it is a one («zwanzig drei», «treinta y dos»), after a whole hundred, thousand or million when it is
// smaller («einhundert dreißig», «mil novecientos»), in German a whole ten after a one and «und» («zwei und
// zwanzig»), and a scale word alone («zwei hundert», «drei Millionen») joins anything. Otherwise the words
// are numbers side by side, and there is no value («dreißig einhundert», «dreißig fünfundvierzig»). French
// words are read piece by piece, its compounds spelled with spaces joined first.
std::optional<std::int64_t> composeWords(
    const std::vector<std::vector<icu::UnicodeString>>& words, std::string_view lang);

// The value of one word as written («Zweihundert» is 200); nothing when it is not made of number words or
// holds only connectors.
std::optional<std::int64_t> tokenNumberValue(const icu::UnicodeString& word, std::string_view lang);

// The value of a run of number words as a pattern matched it («drei Millionen», «mil novecientos noventa y
// nueve»): its pieces expanded and composed.
std::optional<std::int64_t> runValue(const icu::UnicodeString& run, std::string_view lang);

// A non-negative value in groups of three digits from the right, joined by the separator: 1234567 with "."
// gives «1.234.567»; 0 gives «0».
icu::UnicodeString thousands(std::int64_t value, const icu::UnicodeString& sep);

} // namespace wordmere::NumwordsML
