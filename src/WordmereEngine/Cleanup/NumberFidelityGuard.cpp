#include "WordmereEngine/Cleanup/NumberFidelityGuard.h"

#include "WordmereEngine/Cleanup/FixedRegex.h"
#include "WordmereEngine/Cleanup/NumberFidelityHelpers.h"
#include "WordmereEngine/Cleanup/NumwordsML.h"
#include "WordmereEngine/Cleanup/ParsedNumber.h"
#include "WordmereEngine/Cleanup/Regex.h"
#include "WordmereEngine/Cleanup/RegexMatch.h"
#include "WordmereEngine/UnicodeText.h"

#include <unicode/uchar.h>

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>

namespace wordmere::NumberFidelityGuard {

namespace {

using NumberFidelityHelpers::findAll;
using NumberFidelityHelpers::matchGroups;

NumberWordValues fidelityTable(std::initializer_list<std::pair<const char16_t*, std::int64_t>> entries)
{
    NumberWordValues values;
    for (const auto& [word, value] : entries) {
        values.emplace(icu::UnicodeString(word), value);
    }
    return values;
}

std::optional<std::int64_t> fidelityLookup(const NumberWordValues& table, const icu::UnicodeString& word)
{
    const auto found = table.find(word);
    return found == table.end() ? std::nullopt : std::optional(found->second);
}

std::optional<double> fidelityReal(const icu::UnicodeString& text)
{
    const std::optional<double> value = parsedNumber<double>(unicode::toUtf8(text));
    return value && std::isfinite(*value) ? value : std::nullopt;
}

// The value set of an English text; values that are not finite are never added.
class FidelityValues {
public:
    void add(double value)
    {
        if (std::isfinite(value)) {
            values_.insert(value);
        }
    }
    void addReal(const icu::UnicodeString& text)
    {
        if (const std::optional<double> value = fidelityReal(text)) {
            values_.insert(*value);
        }
    }
    std::set<double> take() { return std::move(values_); }

private:
    std::set<double> values_;
};

// A value is accounted for when the set holds it, or a member less than 1e-9 away.
bool fidelityHolds(const std::set<double>& values, double x)
{
    constexpr double tolerance = 1e-9;
    for (auto it = values.lower_bound(x - tolerance); it != values.end() && *it <= x + tolerance; ++it) {
        if (std::abs(*it - x) < tolerance) {
            return true;
        }
    }
    return false;
}

bool fidelityIsScale(std::int64_t value)
{
    return value == 100 || value == 1000 || value == 1000000;
}

// One run of number words from `start`, whose word is in wordVal or ordVal with the value given; the index of
// the first word after the run.
std::size_t fidelityRun(const std::vector<icu::UnicodeString>& words, std::size_t start, std::int64_t first,
    FidelityValues& values)
{
    double total = double(first);
    std::string digits = std::to_string(first);
    values.add(total);
    std::size_t i = start + 1;
    for (; i < words.size(); ++i) {
        const icu::UnicodeString& word = words[i];
        if (word == u"and" && i + 1 < words.size() && wordVal().contains(words[i + 1])) {
            continue;
        }
        if (word == u"oh" || word == u"o" || word == u"zero") {
            digits += '0';
            values.addReal(icu::UnicodeString::fromUTF8(digits));
            continue;
        }
        if (const std::optional<std::int64_t> ordinal = fidelityLookup(ordVal(), word);
            ordinal && double(*ordinal) < total) {
            values.add(total + double(*ordinal));
            return i + 1;
        }
        const std::optional<std::int64_t> v = fidelityLookup(wordVal(), word);
        if (!v) {
            break;
        }
        if (fidelityIsScale(*v)) {
            total *= double(*v);
            values.add(double(*v));
            values.add(total);
            continue;
        }
        digits += std::to_string(*v);
        values.addReal(icu::UnicodeString::fromUTF8(digits));
        if (total > double(*v)) {
            total += double(*v);
            values.add(double(*v));
            values.add(total);
        } else {
            values.add(double(*v));
        }
    }
    return i;
}

void fidelityAddWordRuns(const std::vector<icu::UnicodeString>& words, FidelityValues& values)
{
    std::size_t i = 0;
    while (i < words.size()) {
        std::optional<std::int64_t> first = fidelityLookup(wordVal(), words[i]);
        if (!first) {
            first = fidelityLookup(ordVal(), words[i]);
        }
        i = first ? fidelityRun(words, i, *first, values) : i + 1;
    }
}

void fidelityAddHalves(const icu::UnicodeString& lower, FidelityValues& values)
{
    for (const std::vector<icu::UnicodeString>& groups :
        matchGroups(u"\\b([a-z]+|\\d+)\\s+and\\s+a\\s+half\\b", lower)) {
        const icu::UnicodeString& whole = groups[1];
        std::optional<double> v;
        if (u_isdigit(whole.char32At(0))) {
            v = fidelityReal(whole);
        }
        if (!v) {
            v = double(fidelityLookup(wordVal(), whole).value_or(0));
        }
        if (*v != 0) {
            values.add(*v + 0.5);
        }
    }
}

void fidelityAddDecades(const icu::UnicodeString& lower, FidelityValues& values)
{
    icu::UnicodeString names;
    for (const auto& [word, value] : decades()) {
        names.append(names.isEmpty() ? u"" : u"|").append(word);
    }
    for (const std::vector<icu::UnicodeString>& groups :
        matchGroups(u"\\b(?:(nineteen|twenty)\\s+)?(" + names + u")\\b", lower)) {
        const double decade = double(fidelityLookup(decades(), groups[2]).value_or(0));
        values.add(decade);
        if (!groups[1].isEmpty()) {
            values.add(decade + (groups[1] == u"nineteen" ? 1900 : 2000));
        }
    }
}

// The minutes of a clock time: two characters right after a colon that follows a digit.
bool fidelityIsMinutes(const icu::UnicodeString& output, const RegexMatch& match)
{
    const std::int32_t start = match.range().start;
    if (output.countChar32(start, match.range().length()) != 2 || start < 2
        || output.charAt(start - 1) != u':') {
        return false;
    }
    return u_isdigit(output.char32At(output.moveIndex32(start - 1, -1)));
}

const FixedRegex& fidelitySeparators()
{
    static const FixedRegex regex(u"(?<=\\d)[ ,.](?=\\d{3}(?:\\D|$))");
    return regex;
}

const FixedRegex& fidelityOutputNumbers()
{
    static const FixedRegex regex(u"\\d[\\d,]*(?:\\.\\d+)?");
    return regex;
}

icu::UnicodeString fidelityWithoutSeparators(const icu::UnicodeString& text)
{
    const std::optional<Regex>& regex = fidelitySeparators().regex();
    if (!regex) {
        return text;
    }
    const std::optional<std::vector<RegexMatch>> matches = regex->allMatches(text);
    if (!matches) {
        return text;
    }
    icu::UnicodeString result;
    std::int32_t copied = 0;
    for (const RegexMatch& match : *matches) {
        result.append(text, copied, match.range().start - copied);
        copied = match.range().end;
    }
    return result.append(text, copied, text.length() - copied);
}

std::optional<std::int64_t> fidelityInteger(const icu::UnicodeString& digits)
{
    return parsedNumber<std::int64_t>(unicode::toUtf8(digits));
}

void fidelityAddIntegers(const icu::UnicodeString& text, std::set<std::int64_t>& values)
{
    for (const icu::UnicodeString& digits : findAll(u"\\d+", fidelityWithoutSeparators(text))) {
        if (const std::optional<std::int64_t> value = fidelityInteger(digits)) {
            values.insert(*value);
        }
    }
}

} // namespace

const NumberWordValues& wordVal()
{
    static const NumberWordValues values = fidelityTable({ { u"one", 1 }, { u"two", 2 }, { u"three", 3 },
        { u"four", 4 }, { u"five", 5 }, { u"six", 6 }, { u"seven", 7 }, { u"eight", 8 }, { u"nine", 9 },
        { u"ten", 10 }, { u"eleven", 11 }, { u"twelve", 12 }, { u"thirteen", 13 }, { u"fourteen", 14 },
        { u"fifteen", 15 }, { u"sixteen", 16 }, { u"seventeen", 17 }, { u"eighteen", 18 },
        { u"nineteen", 19 }, { u"twenty", 20 }, { u"thirty", 30 }, { u"forty", 40 }, { u"fifty", 50 },
        { u"sixty", 60 }, { u"seventy", 70 }, { u"eighty", 80 }, { u"ninety", 90 }, { u"hundred", 100 },
        { u"thousand", 1000 }, { u"million", 1000000 } });
    return values;
}

const NumberWordValues& ordVal()
{
    static const NumberWordValues values = fidelityTable({ { u"first", 1 }, { u"second", 2 }, { u"third", 3 },
        { u"fourth", 4 }, { u"fifth", 5 }, { u"sixth", 6 }, { u"seventh", 7 }, { u"eighth", 8 },
        { u"ninth", 9 }, { u"tenth", 10 }, { u"eleventh", 11 }, { u"twelfth", 12 }, { u"thirteenth", 13 },
        { u"fourteenth", 14 }, { u"fifteenth", 15 }, { u"sixteenth", 16 }, { u"seventeenth", 17 },
        { u"eighteenth", 18 }, { u"nineteenth", 19 }, { u"twentieth", 20 }, { u"thirtieth", 30 } });
    return values;
}

const NumberWordValues& decades()
{
    static const NumberWordValues values
        = fidelityTable({ { u"twenties", 20 }, { u"thirties", 30 }, { u"forties", 40 }, { u"fifties", 50 },
            { u"sixties", 60 }, { u"seventies", 70 }, { u"eighties", 80 }, { u"nineties", 90 } });
    return values;
}

std::set<double> inputValues(const icu::UnicodeString& text)
{
    FidelityValues values;
    std::vector<icu::UnicodeString> words;
    for (const icu::UnicodeString& token : findAll(u"[a-z0-9.,:$%']+", unicode::lowercased(text))) {
        words.push_back(NumberFidelityHelpers::strip(token, u".,:$%'"));
        icu::UnicodeString plain(token);
        for (const icu::UnicodeString& number :
            findAll(u"\\d+(?:\\.\\d+)?", plain.findAndReplace(u",", u""))) {
            values.addReal(number);
        }
        if (token.indexOf(u':') >= 0) {
            for (const icu::UnicodeString& number : findAll(u"\\d+", token)) {
                values.addReal(number);
            }
        }
    }
    fidelityAddWordRuns(words, values);
    return values.take();
}

std::vector<icu::UnicodeString> suspectNumbers(
    const icu::UnicodeString& input, const icu::UnicodeString& output)
{
    FidelityValues extra;
    const icu::UnicodeString lower = unicode::lowercased(input);
    fidelityAddHalves(lower, extra);
    fidelityAddDecades(lower, extra);
    std::set<double> values = inputValues(input);
    values.merge(extra.take());

    std::vector<icu::UnicodeString> suspects;
    const std::optional<Regex>& numbers = fidelityOutputNumbers().regex();
    if (!numbers) {
        return suspects;
    }
    for (const RegexMatch& match : numbers->allMatches(output).value_or(std::vector<RegexMatch> {})) {
        if (fidelityIsMinutes(output, match)) {
            continue;
        }
        icu::UnicodeString plain = match.text();
        const std::optional<double> x = fidelityReal(plain.findAndReplace(u",", u""));
        if (!x || !fidelityHolds(values, *x)) {
            suspects.push_back(match.text());
        }
    }
    return suspects;
}

bool checkNumbers(const icu::UnicodeString& input, const icu::UnicodeString& output)
{
    return suspectNumbers(input, output).empty();
}

std::set<std::int64_t> valueSetML(const icu::UnicodeString& text, std::string_view lang)
{
    std::set<std::int64_t> values;
    fidelityAddIntegers(text, values);
    fidelityAddIntegers(NumwordsML::digitizeNumbers(text, lang), values);
    return values;
}

std::optional<icu::UnicodeString> numberFidelityML(
    const icu::UnicodeString& input, const icu::UnicodeString& output, std::string_view lang)
{
    const std::set<std::int64_t> values = valueSetML(input, lang);
    for (const icu::UnicodeString& digits : findAll(u"\\d{3,}", fidelityWithoutSeparators(output))) {
        const std::optional<std::int64_t> value = fidelityInteger(digits);
        if (value && !values.contains(*value)) {
            return digits;
        }
    }
    return std::nullopt;
}

} // namespace wordmere::NumberFidelityGuard
