#include "WordmereEngine/Cleanup/NumwordsMLPatterns.h"

#include "WordmereEngine/Cleanup/NumwordsMLFold.h"
#include "WordmereEngine/Cleanup/NumwordsMLLangConfig.h"
#include "WordmereEngine/Cleanup/NumwordsMLLanguageTable.h"
#include "WordmereEngine/Cleanup/NumwordsMLLexicon.h"
#include "WordmereEngine/Cleanup/Regex.h"

#include <algorithm>
#include <initializer_list>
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

} // namespace

icu::UnicodeString numberTokenPattern(std::string_view lang)
{
    const LangConfig* config = langConfig(lang);
    if (config == nullptr) {
        return {};
    }
    PatternWordList words = patternNumberWords(*config);
    const icu::UnicodeString numbers = patternGroup(patternSortedAlternation(words));
    if (lang == "de" || lang == "sv") {
        words.insert(words.end(), config->connector.begin(), config->connector.end());
        const icu::UnicodeString anyPart = patternGroup(patternSortedAlternation(words));
        return anyPart + u"*" + numbers + anyPart + u"*";
    }
    if (lang == "fr") {
        return numbers + patternGroup(u"-" + numbers) + u"*";
    }
    return numbers;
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
