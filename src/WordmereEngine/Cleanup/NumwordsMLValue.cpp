#include "WordmereEngine/Cleanup/NumwordsMLValue.h"

#include "WordmereEngine/Cleanup/NumwordsMLLangConfig.h"
#include "WordmereEngine/Cleanup/NumwordsMLLexicon.h"
#include "WordmereEngine/Cleanup/NumwordsMLTokens.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace wordmere::NumwordsML {

namespace {

// The words of the open group so far: whether the last number word added 10 or more, whether a value below 10
// was added since the group opened or was last multiplied, and whether a connector stands right before the
// current word.
struct ComposeState {
    std::int64_t total = 0;
    std::int64_t group = 0;
    bool tens = false;
    bool small = false;
    bool joined = false;
    // Whether the last number word added a whole ten (20 to 90), after which ones may follow.
    bool wholeTen = false;
    // Whether the open group was multiplied by a hundred.
    bool hundred = false;

    void closeGroup()
    {
        group = 0;
        tens = false;
        small = false;
        wholeTen = false;
        hundred = false;
    }
};

std::optional<std::int64_t> composeSum(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::nullopt : std::optional(sum);
}

std::optional<std::int64_t> composeProduct(std::int64_t a, std::int64_t b)
{
    std::int64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? std::nullopt : std::optional(product);
}

// Adds scale × the open group (at least once) to the total and closes the group. A scale word right after
// another («mil mil», «tausend Millionen») multiplies nothing: the words are numbers side by side.
bool composeScale(ComposeState& state, std::int64_t scale)
{
    if (state.total > 0 && state.group == 0) {
        return false;
    }
    const std::optional<std::int64_t> scaled = composeProduct(scale, std::max<std::int64_t>(state.group, 1));
    const std::optional<std::int64_t> total = scaled ? composeSum(state.total, *scaled) : std::nullopt;
    if (!total) {
        return false;
    }
    state.total = *total;
    state.closeGroup();
    return true;
}

bool composeAddToGroup(ComposeState& state, std::int64_t value)
{
    const std::optional<std::int64_t> group = composeSum(state.group, value);
    if (!group) {
        return false;
    }
    state.group = *group;
    return true;
}

bool composeIsWholeTen(std::int64_t value)
{
    return value >= 20 && value <= 90 && value % 10 == 0;
}

// Whether a value of 10 or more may follow a value below 10 in the open group. Only German puts the ones
// before the tens, and only with its «und» between them and a whole ten after it («einundzwanzig»). Anywhere
// else the small value is no part of the number: an article («un diez por ciento»), a digit read alone («drei
// zwanzig»), the first half of a reading such as «eins sechzig» (1,60).
bool composeOnesBeforeTens(const ComposeState& state, const LangConfig& config, std::int64_t value)
{
    return config.code == "de" && state.joined && composeIsWholeTen(value);
}

bool composeUnit(ComposeState& state, const LangConfig& config, std::int64_t value)
{
    const bool tens = value > 9;
    const bool misplaced = tens && state.small && !composeOnesBeforeTens(state, config, value);
    // Ones follow only a whole ten: after «zwölf» or «quatorze», «eine» is a number of its own.
    const bool onesAfterPart = !tens && state.tens && !state.wholeTen;
    if ((tens && state.tens) || (!tens && state.small) || misplaced || onesAfterPart
        || !composeAddToGroup(state, value)) {
        return false;
    }
    state.tens = tens;
    state.small = state.small || !tens;
    state.wholeTen = composeIsWholeTen(value);
    return true;
}

// A group is multiplied by a hundred once: «zweihundert dreihundert» is two numbers.
bool composeHundred(ComposeState& state)
{
    const std::optional<std::int64_t> group = composeProduct(std::max<std::int64_t>(state.group, 1), 100);
    if (!group || state.hundred) {
        return false;
    }
    state.group = *group;
    state.tens = false;
    state.small = false;
    state.wholeTen = false;
    state.hundred = true;
    return true;
}

// One word's rule; false when the words cannot be composed.
bool composeWord(ComposeState& state, const LangConfig& config, const icu::UnicodeString& word)
{
    if (const auto fixed = frFixed().find(word); config.code == "fr" && fixed != frFixed().end()) {
        state.tens = true;
        state.wholeTen = composeIsWholeTen(fixed->second);
        return composeAddToGroup(state, fixed->second);
    }
    if (const auto million = config.million.find(word); million != config.million.end()) {
        return composeScale(state, million->second);
    }
    if (config.thousand.contains(word)) {
        return composeScale(state, 1000);
    }
    if (config.hundredMult.contains(word)) {
        return composeHundred(state);
    }
    if (const auto hundreds = config.hundredsWord.find(word); hundreds != config.hundredsWord.end()) {
        // The hundreds open a group in Spanish and Portuguese: a value before them («un cien», «dos
        // trescientos») is no part of the number.
        if (state.group != 0) {
            return false;
        }
        state.tens = false;
        state.wholeTen = false;
        return composeAddToGroup(state, hundreds->second);
    }
    if (const auto unit = config.units.find(word); unit != config.units.end()) {
        return composeUnit(state, config, unit->second);
    }
    return false;
}

// The French compound (70 to 99) that the words from `from` spell with spaces instead of hyphens («quatre
// vingt dix»), the longest one; how many words it takes, 0 when none.
std::size_t composeFrenchSpacedCompound(
    const std::vector<icu::UnicodeString>& words, std::size_t from, icu::UnicodeString& compound)
{
    std::size_t taken = 0;
    icu::UnicodeString joined = words[from];
    for (std::size_t end = from + 1; end < words.size(); ++end) {
        joined.append(u'-').append(words[end]);
        if (frFixed().contains(joined)) {
            compound = joined;
            taken = end - from + 1;
        }
    }
    return taken;
}

// French words with the compounds spelled with spaces joined by hyphens, as the lexicon holds them.
std::vector<icu::UnicodeString> composeFrenchCompounds(const std::vector<icu::UnicodeString>& words)
{
    std::vector<icu::UnicodeString> joined;
    for (std::size_t i = 0; i < words.size(); ++i) {
        icu::UnicodeString compound;
        const std::size_t taken = composeFrenchSpacedCompound(words, i, compound);
        joined.push_back(taken > 0 ? compound : words[i]);
        i += taken > 0 ? taken - 1 : 0;
    }
    return joined;
}

using LexiconWords = std::vector<icu::UnicodeString>;

bool composeIsConnectorWord(const LexiconWords& word, const LangConfig& config)
{
    return word.size() == 1 && config.connector.contains(word.front());
}

bool composeIsBareScale(const LexiconWords& word, const LangConfig& config)
{
    return word.size() == 1
        && (config.hundredMult.contains(word.front()) || config.thousand.contains(word.front())
            || config.million.contains(word.front()));
}

// Whether a word of value `value` joins the words before it, worth `before`, as part of one number.
bool composeJoinsValue(
    std::int64_t before, std::int64_t value, bool connectorBetween, const LangConfig& config)
{
    for (const std::int64_t scale : { 1'000'000'000LL, 1'000'000LL, 1000LL, 100LL }) {
        if (before > 0 && before % scale == 0) {
            return value < scale;
        }
    }
    if (before % 10 == 0 && before % 100 >= 20) {
        return value < 10;
    }
    return config.code == "de" && connectorBetween && before > 0 && before < 10 && composeIsWholeTen(value);
}

bool composeJoins(
    const LexiconWords& before, const LexiconWords& word, bool connectorBetween, const LangConfig& config)
{
    if (composeIsBareScale(word, config)) {
        return true;
    }
    const std::optional<std::int64_t> left = compose(before, config.code);
    const std::optional<std::int64_t> value = compose(word, config.code);
    return left && value && composeJoinsValue(*left, *value, connectorBetween, config);
}

// French words piece by piece, the compounds spelled with spaces joined.
std::vector<LexiconWords> composeFrenchPieces(const std::vector<LexiconWords>& words)
{
    LexiconWords pieces;
    for (const LexiconWords& word : words) {
        pieces.insert(pieces.end(), word.begin(), word.end());
    }
    std::vector<LexiconWords> split;
    for (icu::UnicodeString& piece : composeFrenchCompounds(pieces)) {
        split.push_back({ std::move(piece) });
    }
    return split;
}

} // namespace

std::optional<std::int64_t> composeWords(const std::vector<LexiconWords>& words, std::string_view lang)
{
    const LangConfig* config = langConfig(lang);
    if (config == nullptr) {
        return std::nullopt;
    }
    LexiconWords joined;
    bool connectorBetween = false;
    for (const LexiconWords& word : config->code == "fr" ? composeFrenchPieces(words) : words) {
        const bool connector = composeIsConnectorWord(word, *config);
        if (!connector && !joined.empty() && !composeJoins(joined, word, connectorBetween, *config)) {
            return std::nullopt;
        }
        joined.insert(joined.end(), word.begin(), word.end());
        connectorBetween = connector;
    }
    return compose(joined, lang);
}

std::optional<std::int64_t> compose(const std::vector<icu::UnicodeString>& words, std::string_view lang)
{
    const LangConfig* config = langConfig(lang);
    if (config == nullptr) {
        return std::nullopt;
    }
    ComposeState state;
    bool anyNumber = false;
    for (const icu::UnicodeString& word : config->code == "fr" ? composeFrenchCompounds(words) : words) {
        if (config->connector.contains(word)) {
            state.joined = true;
            continue;
        }
        if (!composeWord(state, *config, word)) {
            return std::nullopt;
        }
        state.joined = false;
        anyNumber = true;
    }
    if (!anyNumber) {
        return std::nullopt;
    }
    return composeSum(state.total, state.group);
}

std::optional<std::int64_t> tokenNumberValue(const icu::UnicodeString& word, std::string_view lang)
{
    const std::optional<std::vector<icu::UnicodeString>> pieces
        = expandTokens(splitRunTokens(word, lang), lang);
    if (!pieces) {
        return std::nullopt;
    }
    return compose(*pieces, lang);
}

std::optional<std::int64_t> runValue(const icu::UnicodeString& run, std::string_view lang)
{
    const std::vector<icu::UnicodeString> pieces = splitRunTokens(run, lang);
    if (pieces.empty()) {
        return std::nullopt;
    }
    std::vector<LexiconWords> words;
    for (const icu::UnicodeString& piece : pieces) {
        std::optional<LexiconWords> expanded = expandTokens({ piece }, lang);
        if (!expanded) {
            return std::nullopt;
        }
        words.push_back(std::move(*expanded));
    }
    return composeWords(words, lang);
}

icu::UnicodeString thousands(std::int64_t value, const icu::UnicodeString& sep)
{
    std::string digits = std::to_string(value);
    icu::UnicodeString grouped;
    const std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    grouped.append(icu::UnicodeString::fromUTF8(digits.substr(0, lead)));
    for (std::size_t i = lead; i < digits.size(); i += 3) {
        grouped.append(sep).append(icu::UnicodeString::fromUTF8(digits.substr(i, 3)));
    }
    return grouped;
}

} // namespace wordmere::NumwordsML
