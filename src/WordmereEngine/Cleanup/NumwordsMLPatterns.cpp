#include "WordmereEngine/Cleanup/NumwordsMLPatterns.h"

#include "WordmereEngine/Cleanup/NumwordsMLFold.h"
#include "WordmereEngine/Cleanup/NumwordsMLLangConfig.h"
#include "WordmereEngine/Cleanup/NumwordsMLLanguageTable.h"
#include "WordmereEngine/Cleanup/NumwordsMLLexicon.h"
#include "WordmereEngine/Cleanup/Regex.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <vector>

namespace wordmere::NumwordsML {

namespace {

using PatternWordList = std::vector<icu::UnicodeString>;

// Longest first; equal lengths in alphabetical order, so that a pattern does not depend on a table's order.
void patternSortLongestFirst(PatternWordList& words)
{
    std::sort(words.begin(), words.end(), [](const icu::UnicodeString& a, const icu::UnicodeString& b) {
        return a.length() != b.length() ? a.length() > b.length() : a < b;
    });
}

icu::UnicodeString patternJoinedFragments(const PatternWordList& words)
{
    icu::UnicodeString alternation;
    for (const icu::UnicodeString& word : words) {
        if (!alternation.isEmpty()) {
            alternation.append(u'|');
        }
        alternation.append(accentInsensitive(word));
    }
    return alternation;
}

icu::UnicodeString patternSortedAlternation(PatternWordList words)
{
    patternSortLongestFirst(words);
    return patternJoinedFragments(words);
}

PatternWordList patternNumberWords(const LangConfig& config)
{
    PatternWordList words;
    for (const WordValues* table :
        { &config.units, &config.hundredMult, &config.hundredsWord, &config.thousand, &config.million }) {
        for (const auto& [word, value] : *table) {
            words.push_back(word);
        }
    }
    if (config.code == "fr") {
        for (const auto& [word, value] : frFixed()) {
            words.push_back(word);
        }
    }
    return words;
}

icu::UnicodeString patternGroup(const icu::UnicodeString& inner)
{
    return icu::UnicodeString(u"(?:") + inner + u")";
}

// Whether the word is a sequence of two or more other words of the list, joined by the joiner
// («achtzehn» is «acht» «zehn», «quatre-vingt-dix» is «quatre» «vingt» «dix»).
bool patternIsSequence(
    const icu::UnicodeString& word, const PatternWordList& words, const icu::UnicodeString& joiner)
{
    // ends[i]: the first i characters are a sequence of other words.
    std::vector<bool> ends(std::size_t(word.length()) + 1, false);
    for (std::int32_t start = 0; start < word.length(); ++start) {
        const std::int32_t joined = start - joiner.length();
        const bool pieceStarts = start == 0
            || (joined > 0 && ends[std::size_t(joined)]
                && word.compare(joined, joiner.length(), joiner) == 0);
        if (!pieceStarts) {
            continue;
        }
        for (const icu::UnicodeString& other : words) {
            if (other != word && word.compare(start, other.length(), other) == 0) {
                ends[std::size_t(start + other.length())] = true;
            }
        }
    }
    return ends[std::size_t(word.length())];
}

// The words without those that are sequences of the others. A repetition of the rest matches the same texts,
// but cuts every text in one way only: the search then stays polynomial where a text fails to match, instead
// of trying every way of cutting a long word («achtzehnachtzehn…» as «acht» «zehn» or «achtzehn» each time).
PatternWordList patternWithoutSequences(const PatternWordList& words, const icu::UnicodeString& joiner)
{
    PatternWordList kept;
    std::copy_if(words.begin(), words.end(), std::back_inserter(kept),
        [&](const icu::UnicodeString& word) { return !patternIsSequence(word, words, joiner); });
    return kept;
}

} // namespace

icu::UnicodeString numberTokenPattern(std::string_view lang)
{
    const LangConfig* config = langConfig(lang);
    if (config == nullptr) {
        return {};
    }
    const PatternWordList numberWords = patternNumberWords(*config);
    if (lang == "de" || lang == "sv") {
        PatternWordList parts = numberWords;
        parts.insert(parts.end(), config->connector.begin(), config->connector.end());
        parts = patternWithoutSequences(parts, u"");
        PatternWordList numbers;
        std::copy_if(parts.begin(), parts.end(), std::back_inserter(numbers),
            [&](const icu::UnicodeString& word) { return !config->connector.contains(word); });
        const icu::UnicodeString anyPart = patternGroup(patternSortedAlternation(parts));
        return anyPart + u"*" + patternGroup(patternSortedAlternation(numbers)) + anyPart + u"*";
    }
    if (lang == "fr") {
        const icu::UnicodeString numbers
            = patternGroup(patternSortedAlternation(patternWithoutSequences(numberWords, u"-")));
        return numbers + patternGroup(u"-" + numbers) + u"*";
    }
    return patternGroup(patternSortedAlternation(numberWords));
}

const icu::UnicodeString& numtok(std::string_view lang)
{
    static const LanguageTable<icu::UnicodeString> patterns(
        [](std::string_view code) { return std::optional(numberTokenPattern(code)); });
    static const icu::UnicodeString none;
    const icu::UnicodeString* found = patterns.find(lang);
    return found == nullptr ? none : *found;
}

icu::UnicodeString connAlt(std::string_view lang)
{
    const WordSet* words = connectors(lang);
    if (words == nullptr || words->empty()) {
        return {};
    }
    // The connectors match as written: an accented «é» is a verb, not the Portuguese «e».
    PatternWordList sorted(words->begin(), words->end());
    patternSortLongestFirst(sorted);
    icu::UnicodeString alternation;
    for (const icu::UnicodeString& word : sorted) {
        if (!alternation.isEmpty()) {
            alternation.append(u'|');
        }
        alternation.append(Regex::escapedPattern(word));
    }
    return patternGroup(alternation);
}

icu::UnicodeString runAlt(std::string_view lang, bool lazy)
{
    const icu::UnicodeString& token = numtok(lang);
    if (token.isEmpty()) {
        return {};
    }
    return token + u"(?:[ \\t]+(?:" + connAlt(lang) + u"[ \\t]+)?" + token + u")" + (lazy ? u"*?" : u"*");
}

icu::UnicodeString monthAlt(std::string_view lang)
{
    const std::vector<icu::UnicodeString>* names = months(lang);
    return names == nullptr ? icu::UnicodeString() : patternJoinedFragments(*names);
}

icu::UnicodeString weekdayAlt(std::string_view lang)
{
    const std::vector<icu::UnicodeString>* names = weekdays(lang);
    return names == nullptr ? icu::UnicodeString() : patternSortedAlternation(*names);
}

} // namespace wordmere::NumwordsML
