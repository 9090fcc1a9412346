#pragma once

#include <unicode/unistr.h>

#include <optional>
#include <string_view>
#include <vector>

// Cutting texts into words, and words into the lexicon words they are made of.
namespace wordmere::NumwordsML {

// The words of a text (runs of letters, optionally joined by a hyphen or an apostrophe) and the gaps around
// them, alternating: gap, word, gap, ..., word, gap. The list has an odd length; the first and last gap may
// be empty. A text without words gives one gap, the text.
std::vector<icu::UnicodeString> tokSplit(const icu::UnicodeString& text);

// The pieces of a word or of a run of words: split at spaces and tabs, then at hyphens, except the French
// words that are lexicon words whole («dix-sept», «quatre-vingt-dix»). Pieces keep their letters as written.
std::vector<icu::UnicodeString> splitRunTokens(const icu::UnicodeString& run, std::string_view lang);

// The folded lexicon words that the pieces stand for, fused German and Swedish words cut into their parts;
// nothing when a piece is no number word or connector of the language, or the language has none.
std::optional<std::vector<icu::UnicodeString>> expandTokens(
    const std::vector<icu::UnicodeString>& pieces, std::string_view lang);

// A folded German word cut into number words and «und» («zweihundertdreiundzwanzig» gives zwei, hundert,
// drei, und, zwanzig); a lexicon word stays whole. Nothing when the word is not made of them.
std::optional<std::vector<icu::UnicodeString>> deSplitFused(const icu::UnicodeString& folded);

// A folded Swedish word cut into number words («tvatusen» gives tva, tusen; «ettusen» gives ett, tusen).
std::optional<std::vector<icu::UnicodeString>> svSplitFused(const icu::UnicodeString& folded);

} // namespace wordmere::NumwordsML
