#include "WordmereEngine/Cleanup/ScaffoldNumbers.h"

#include "WordmereEngine/Cleanup/FixedRegex.h"
#include "WordmereEngine/Cleanup/ParsedNumber.h"
#include "WordmereEngine/Cleanup/RegexOptions.h"
#include "WordmereEngine/Cleanup/RegexUtil.h"
#include "WordmereEngine/UnicodeText.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <limits>

namespace wordmere::ScaffoldPasses {

namespace {

struct NumbersWordValue {
    std::string_view word;
    std::int64_t value;
};

constexpr std::array<NumbersWordValue, 9> numbersOnes { {
    { "one", 1 },
    { "two", 2 },
    { "three", 3 },
    { "four", 4 },
    { "five", 5 },
    { "six", 6 },
    { "seven", 7 },
    { "eight", 8 },
    { "nine", 9 },
} };

constexpr std::array<NumbersWordValue, 10> numbersTeens { {
    { "ten", 10 },
    { "eleven", 11 },
    { "twelve", 12 },
    { "thirteen", 13 },
    { "fourteen", 14 },
    { "fifteen", 15 },
    { "sixteen", 16 },
    { "seventeen", 17 },
    { "eighteen", 18 },
    { "nineteen", 19 },
} };

constexpr std::array<NumbersWordValue, 8> numbersTens { {
    { "twenty", 20 },
    { "thirty", 30 },
    { "forty", 40 },
    { "fifty", 50 },
    { "sixty", 60 },
    { "seventy", 70 },
    { "eighty", 80 },
    { "ninety", 90 },
} };

constexpr std::array<NumbersWordValue, 2> numbersScales { {
    { "hundred", 100 },
    { "thousand", 1000 },
} };

struct NumbersNumeral {
    std::string_view word;
    std::string_view numeral;
};

// The cardinals from ten to ninety and the ordinals from fourth on; the two lists share no word.
constexpr std::array<NumbersNumeral, 36> numbersNumerals { {
    { "ten", "10" },
    { "eleven", "11" },
    { "twelve", "12" },
    { "thirteen", "13" },
    { "fourteen", "14" },
    { "fifteen", "15" },
    { "sixteen", "16" },
    { "seventeen", "17" },
    { "eighteen", "18" },
    { "nineteen", "19" },
    { "twenty", "20" },
    { "thirty", "30" },
    { "forty", "40" },
    { "fifty", "50" },
    { "sixty", "60" },
    { "seventy", "70" },
    { "eighty", "80" },
    { "ninety", "90" },
    { "fourth", "4th" },
    { "fifth", "5th" },
    { "sixth", "6th" },
    { "seventh", "7th" },
    { "eighth", "8th" },
    { "ninth", "9th" },
    { "tenth", "10th" },
    { "eleventh", "11th" },
    { "twelfth", "12th" },
    { "thirteenth", "13th" },
    { "fourteenth", "14th" },
    { "fifteenth", "15th" },
    { "sixteenth", "16th" },
    { "seventeenth", "17th" },
    { "eighteenth", "18th" },
    { "nineteenth", "19th" },
    { "twentieth", "20th" },
    { "thirtieth", "30th" },
} };

template <std::size_t size>
std::optional<std::int64_t> numbersValueIn(
    const std::array<NumbersWordValue, size>& table, std::string_view word)
{
    const auto entry = std::find_if(
        table.begin(), table.end(), [&](const NumbersWordValue& row) { return row.word == word; });
    return entry != table.end() ? std::optional<std::int64_t>(entry->value) : std::nullopt;
}

// One to ninety, without zero and without the scales.
std::optional<std::int64_t> numbersWordValue(std::string_view word)
{
    if (const std::optional<std::int64_t> one = numbersValueIn(numbersOnes, word)) {
        return one;
    }
    if (const std::optional<std::int64_t> teen = numbersValueIn(numbersTeens, word)) {
        return teen;
    }
    return numbersValueIn(numbersTens, word);
}

std::string numbersLowercased(const icu::UnicodeString& text)
{
    return unicode::toUtf8(unicode::lowercased(text));
}

const FixedRegex& numbersSeparatorRun()
{
    static const FixedRegex regex(uR"([\s-]+)");
    return regex;
}

// The pieces of a run between whitespace and hyphens, in the case written.
std::vector<std::string> numbersTokens(const icu::UnicodeString& run)
{
    constexpr char16_t separator = u'\u0001';
    const icu::UnicodeString marked
        = RegexUtil::replaceTemplate(run, numbersSeparatorRun().regex(), icu::UnicodeString(separator));
    std::vector<std::string> tokens;
    std::int32_t start = 0;
    for (std::int32_t i = 0; i <= marked.length(); ++i) {
        if (i == marked.length() || marked.charAt(i) == separator) {
            if (i > start) {
                tokens.push_back(unicode::toUtf8(icu::UnicodeString(marked, start, i - start)));
            }
            start = i + 1;
        }
    }
    return tokens;
}

std::vector<std::string> numbersLowercasedTokens(const icu::UnicodeString& run)
{
    return numbersTokens(unicode::lowercased(run));
}

icu::UnicodeString numbersDecimal(std::int64_t value)
{
    return unicode::fromUtf8(std::to_string(value));
}

const FixedRegex& numbersTensAndOnes()
{
    static const FixedRegex regex(uR"(\b(?:twenty|thirty|forty|fifty|sixty|seventy|eighty|ninety)[\s-]+)"
                                  uR"((?:one|two|three|four|five|six|seven|eight|nine)\b)",
        RegexOptions::caseInsensitive);
    return regex;
}

icu::UnicodeString numbersJoinedTensAndOnes(const icu::UnicodeString& match)
{
    const std::vector<std::string> tokens = numbersLowercasedTokens(match);
    if (tokens.size() != 2) {
        return match;
    }
    const std::optional<std::int64_t> tens = numbersValueIn(numbersTens, tokens[0]);
    const std::optional<std::int64_t> ones = numbersValueIn(numbersOnes, tokens[1]);
    return tens && ones ? numbersDecimal(*tens + *ones) : match;
}

icu::UnicodeString numbersScaleRunPattern()
{
    const icu::UnicodeString member(
        uR"((?:one|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve|)"
        uR"(thirteen|fourteen|fifteen|sixteen|seventeen|eighteen|nineteen|twenty|)"
        uR"(thirty|forty|fifty|sixty|seventy|eighty|ninety|hundred|thousand|\d{1,3}))");
    return icu::UnicodeString(uR"(\b)") + member + uR"((?:[\s-]+(?:and[\s-]+)?)" + member + uR"()*\b)";
}

const FixedRegex& numbersScaleRun()
{
    static const FixedRegex regex(numbersScaleRunPattern(), RegexOptions::caseInsensitive);
    return regex;
}

bool numbersIsScale(std::string_view token)
{
    return numbersValueIn(numbersScales, token).has_value();
}

icu::UnicodeString numbersComposedRun(const icu::UnicodeString& match)
{
    const std::vector<std::string> lower = numbersLowercasedTokens(match);
    const bool anyScale = std::any_of(lower.begin(), lower.end(), numbersIsScale);
    const bool onlyScalesAndAnd = std::all_of(lower.begin(), lower.end(),
        [](const std::string& token) { return numbersIsScale(token) || token == "and"; });
    if (lower.empty() || !anyScale || onlyScalesAndAnd) {
        return match;
    }
    const std::optional<std::int64_t> value = composeNumberRun(numbersTokens(match));
    return value ? numbersDecimal(*value) : match;
}

// current = multiplier × scale for «hundred»; total += multiplier × scale for «thousand». False on overflow
// or a «thousand» that does not fall below the previous one.
bool numbersApplyScale(
    std::int64_t scale, std::int64_t& total, std::int64_t& current, std::int64_t& lastScale)
{
    const std::int64_t multiplier = current >= 2 ? current : 1;
    std::int64_t scaled = 0;
    if (__builtin_mul_overflow(multiplier, scale, &scaled)) {
        return false;
    }
    if (scale == 100) {
        current = scaled;
        return true;
    }
    if (scale >= lastScale || __builtin_add_overflow(total, scaled, &total)) {
        return false;
    }
    lastScale = scale;
    current = 0;
    return true;
}

// Whether a value may be added after the one added last since the last scale word (0 for none): only ones
// after a whole ten («twenty five»). Anything else is digits read one by one or numbers side by side («one
// two three hundred», «five twenty»), no single number.
bool numbersMayFollow(std::int64_t lastAdded, std::int64_t value)
{
    return lastAdded == 0 || (lastAdded >= 20 && lastAdded <= 90 && lastAdded % 10 == 0 && value < 10);
}

std::optional<std::int64_t> numbersTokenValue(std::string_view token)
{
    if (const std::optional<std::int64_t> number = parsedNumber<std::int64_t>(token)) {
        return token.front() != '-' ? number : std::nullopt;
    }
    return numbersWordValue(token);
}

const FixedRegex& numbersNumeralWord()
{
    static const FixedRegex regex(
        [] {
            icu::UnicodeString words;
            for (const NumbersNumeral& row : numbersNumerals) {
                words.append(words.isEmpty() ? u"" : u"|").append(unicode::fromUtf8(row.word));
            }
            return icu::UnicodeString(uR"(\b()") + words + uR"()\b)";
        }(),
        RegexOptions::caseInsensitive);
    return regex;
}

icu::UnicodeString numbersNumeralFor(const icu::UnicodeString& word)
{
    const std::string lower = numbersLowercased(word);
    const auto row = std::find_if(numbersNumerals.begin(), numbersNumerals.end(),
        [&](const NumbersNumeral& entry) { return entry.word == lower; });
    return row != numbersNumerals.end() ? unicode::fromUtf8(row->numeral) : word;
}

} // namespace

std::optional<std::int64_t> composeNumberRun(const std::vector<std::string>& tokens)
{
    std::int64_t total = 0;
    std::int64_t current = 0;
    std::int64_t lastScale = std::numeric_limits<std::int64_t>::max();
    std::int64_t lastAdded = 0;
    for (const std::string& written : tokens) {
        const std::string token = numbersLowercased(unicode::fromUtf8(written));
        if (token == "and") {
            continue;
        }
        if (const std::optional<std::int64_t> scale = numbersValueIn(numbersScales, token)) {
            if (!numbersApplyScale(*scale, total, current, lastScale)) {
                return std::nullopt;
            }
            lastAdded = 0;
            continue;
        }
        const std::optional<std::int64_t> value = numbersTokenValue(token);
        if (!value || !numbersMayFollow(lastAdded, *value)
            || __builtin_add_overflow(current, *value, &current)) {
            return std::nullopt;
        }
        lastAdded = *value;
    }
    std::int64_t sum = 0;
    return __builtin_add_overflow(total, current, &sum) ? std::nullopt : std::optional<std::int64_t>(sum);
}

std::string joinCompoundNumbers(std::string_view text)
{
    const icu::UnicodeString joined = RegexUtil::replaceFn(
        unicode::fromUtf8(text), numbersTensAndOnes().regex(), numbersJoinedTensAndOnes);
    return unicode::toUtf8(RegexUtil::replaceFn(joined, numbersScaleRun().regex(), numbersComposedRun));
}

std::string numeralsConservative(std::string_view text)
{
    return unicode::toUtf8(
        RegexUtil::replaceFn(unicode::fromUtf8(text), numbersNumeralWord().regex(), numbersNumeralFor));
}

} // namespace wordmere::ScaffoldPasses
