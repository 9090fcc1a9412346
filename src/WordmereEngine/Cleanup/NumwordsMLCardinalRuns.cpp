#include "WordmereEngine/Cleanup/NumwordsMLCardinalRuns.h"

#include "WordmereEngine/Cleanup/NumwordsMLFold.h"
#include "WordmereEngine/Cleanup/NumwordsMLLangConfig.h"
#include "WordmereEngine/Cleanup/NumwordsMLLexicon.h"
#include "WordmereEngine/Cleanup/NumwordsMLPercent.h"
#include "WordmereEngine/Cleanup/NumwordsMLTokens.h"
#include "WordmereEngine/Cleanup/NumwordsMLValue.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wordmere::NumwordsML {

namespace {

using RunTokens = std::vector<icu::UnicodeString>;

bool runGapIsBlank(const icu::UnicodeString& gap)
{
    for (std::int32_t i = 0; i < gap.length(); ++i) {
        if (gap.charAt(i) != u' ' && gap.charAt(i) != u'\t') {
            return false;
        }
    }
    return true;
}

// What the scan needs of one word, worked out once: the lexicon words it stands for, its value, and whether
// it is the connector.
struct RunWord {
    std::optional<RunTokens> expansion;
    std::optional<std::int64_t> value;
    bool connector = false;
};

// The words of the tokens (at the odd positions); the gaps get empty entries.
std::vector<RunWord> runWords(const RunTokens& tokens, const LangConfig& config)
{
    std::vector<RunWord> words(tokens.size());
    for (std::size_t i = 1; i < tokens.size(); i += 2) {
        RunWord& word = words[i];
        word.expansion = expandTokens(splitRunTokens(tokens[i], config.code), config.code);
        word.value = word.expansion ? compose(*word.expansion, config.code) : std::nullopt;
        word.connector = config.connector.contains(foldWord(tokens[i]));
    }
    return words;
}

// The positions of the words of the run that starts at the word `first`: number words joined by blank gaps,
// a connector only between two of them.
std::vector<std::size_t> runPositions(
    const RunTokens& tokens, const std::vector<RunWord>& words, std::size_t first)
{
    std::vector<std::size_t> run { first };
    std::size_t j = first + 2;
    while (j < tokens.size() && runGapIsBlank(tokens[j - 1])) {
        if (words[j].value) {
            run.push_back(j);
            j += 2;
        } else if (words[j].connector && j + 2 < tokens.size() && runGapIsBlank(tokens[j + 1])
            && words[j + 2].value) {
            run.insert(run.end(), { j, j + 2 });
            j += 4;
        } else {
            break;
        }
    }
    return run;
}

// The value of the run's words read together; each word's lexicon words are those it stands for alone.
std::optional<std::int64_t> runComposedValue(
    const std::vector<RunWord>& words, const std::vector<std::size_t>& run, const LangConfig& config)
{
    std::vector<RunTokens> lexiconWords;
    for (std::size_t position : run) {
        if (!words[position].expansion) {
            return std::nullopt;
        }
        lexiconWords.push_back(*words[position].expansion);
    }
    return composeWords(lexiconWords, config.code);
}

// Whether a run of the one word stays a word: an article, or a lexicon word worth fifteen or less.
bool runKeepsLoneWord(const icu::UnicodeString& word, std::int64_t value, const LangConfig& config)
{
    const icu::UnicodeString folded = foldWord(word);
    const WordSet* articles = articleGuard(config.code);
    if (articles != nullptr && articles->contains(folded)) {
        return true;
    }
    return value <= 15 && config.units.contains(folded);
}

// Years are written without a separator.
icu::UnicodeString runDigits(std::int64_t value, const icu::UnicodeString& sep)
{
    if (value >= 1500 && value <= 2099) {
        return icu::UnicodeString::fromUTF8(std::to_string(value));
    }
    return thousands(value, sep);
}

bool runIsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Whether a number in digits stands right before the run's first word or after its last, across blanks only.
// Such words were left as spoken when a longer run could not be read whole («zwanzig dreißig» gives
// «zwanzig 30»), and stay so.
bool runBesideDigits(const RunTokens& tokens, const std::vector<std::size_t>& run)
{
    const icu::UnicodeString& before = tokens[run.front() - 1];
    std::int32_t b = before.length();
    while (b > 0 && (before[b - 1] == u' ' || before[b - 1] == u'\t')) {
        --b;
    }
    const icu::UnicodeString& after = tokens[run.back() + 1];
    std::int32_t a = 0;
    while (a < after.length() && (after[a] == u' ' || after[a] == u'\t')) {
        ++a;
    }
    const bool digitBefore = b < before.length() && b > 0 && runIsDigit(before[b - 1]);
    const bool digitAfter = a > 0 && a < after.length() && runIsDigit(after[a]);
    return digitBefore || digitAfter;
}

// Whether the word at i ends the percent word that the word before it begins («pour cent»).
bool runEndsPercentWord(const RunTokens& tokens, std::size_t i, const LangConfig& config)
{
    return i >= 3 && runGapIsBlank(tokens[i - 1]) && isPercentWord(tokens[i - 2], tokens[i], config.code);
}

// Whether a run stays as written: one word kept alone or ending the percent word, or a run beside digits.
bool runStaysAsWritten(const RunTokens& tokens, const std::vector<std::size_t>& run, std::int64_t value,
    const LangConfig& config)
{
    const std::size_t first = run.front();
    const bool lone = run.size() == 1
        && (runKeepsLoneWord(tokens[first], value, config) || runEndsPercentWord(tokens, first, config));
    return lone || runBesideDigits(tokens, run);
}

} // namespace

icu::UnicodeString digitizeCardinalRuns(
    const icu::UnicodeString& text, std::string_view lang, const icu::UnicodeString& sep)
{
    const LangConfig* config = langConfig(lang);
    if (config == nullptr) {
        return text;
    }
    RunTokens tokens = tokSplit(text);
    if (tokens.size() < 2) {
        return text;
    }
    const std::vector<RunWord> words = runWords(tokens, *config);
    std::size_t i = 1;
    while (i < tokens.size()) {
        if (!words[i].value) {
            i += 2;
            continue;
        }
        const std::vector<std::size_t> run = runPositions(tokens, words, i);
        const std::optional<std::int64_t> value = runComposedValue(words, run, *config);
        if (!value || runStaysAsWritten(tokens, run, *value, *config)) {
            i += 2;
            continue;
        }
        tokens[i] = runDigits(*value, sep);
        for (std::size_t t = i + 1; t <= run.back(); ++t) {
            tokens[t].remove();
        }
        i = run.back() + 2;
    }
    icu::UnicodeString result;
    for (const icu::UnicodeString& token : tokens) {
        result.append(token);
    }
    return result;
}

} // namespace wordmere::NumwordsML
