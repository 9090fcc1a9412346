#include "WordmereEngine/Cleanup/NumwordsMLClock.h"

#include "WordmereEngine/Cleanup/FixedRegex.h"
#include "WordmereEngine/Cleanup/NumwordsMLFold.h"
#include "WordmereEngine/Cleanup/NumwordsMLLangConfig.h"
#include "WordmereEngine/Cleanup/NumwordsMLLanguageTable.h"
#include "WordmereEngine/Cleanup/NumwordsMLLexicon.h"
#include "WordmereEngine/Cleanup/NumwordsMLPatterns.h"
#include "WordmereEngine/Cleanup/NumwordsMLValue.h"
#include "WordmereEngine/Cleanup/RegexMatch.h"
#include "WordmereEngine/Cleanup/RegexUtil.h"
#include "WordmereEngine/Utf16Range.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace wordmere::NumwordsML {

namespace {

// Where the minutes of a time come from.
enum class ClockMinutes {
    // A bare hour: no minutes are written.
    none,
    // The run of the "m" group.
    run,
    // The half or quarter word of the "f" group.
    fraction,
    // Half before the hour: the hour before it, and 30.
    halfBefore,
};

struct ClockRange {
    std::int64_t low;
    std::int64_t high;

    bool holds(std::int64_t value) const { return value >= low && value <= high; }
};

constexpr ClockRange clockAnyValue { 0, std::numeric_limits<std::int64_t>::max() };
constexpr ClockRange clockHours { 0, 23 };
constexpr ClockRange clockHalfHours { 1, 23 };
constexpr ClockRange clockMinuteRange { 0, 59 };

// One clock form: its pattern, the values it accepts and how the time is written. The time is the lead (the
// "pre" group as written when the lead is null), the hour (two digits when padded), then, when there are
// minutes, the mark and the minutes in two digits, and last the tail.
struct ClockForm {
    icu::UnicodeString pattern;
    ClockMinutes minutes;
    ClockRange hours;
    ClockRange minuteRange;
    const char16_t* lead;
    bool padHour;
    const char16_t* mark;
    const char16_t* tail;
};

struct ClockRule {
    ClockForm form;
    FixedRegex regex;
};

icu::UnicodeString clockDigits(std::int64_t value, bool pad)
{
    const std::string digits = std::to_string(value);
    return icu::UnicodeString::fromUTF8(pad && digits.size() < 2 ? "0" + digits : digits);
}

std::vector<ClockForm> clockSwedishForms()
{
    const icu::UnicodeString run = runAlt("sv", false);
    return {
        { u"\\bklockan\\s+(?<h>" + runAlt("sv", true) + u")\\s+och\\s+(?<m>" + run + u")\\b",
            ClockMinutes::run, clockHours, clockMinuteRange, u"kl. ", true, u":", u"" },
        { u"\\b(?<kl>klockan\\s+)?halv\\s+(?<h>" + run + u")\\b", ClockMinutes::halfBefore, clockHalfHours,
            clockAnyValue, u"kl. ", true, u":", u"" },
        { u"\\bklockan\\s+(?<h>" + run + u")\\b", ClockMinutes::none, clockHours, clockAnyValue, u"klockan ",
            false, u"", u"" },
    };
}

std::vector<ClockForm> clockGermanForms()
{
    const icu::UnicodeString run = runAlt("de", false);
    return {
        { u"\\bum\\s+(?<h>" + run + u")\\s+Uhr\\s+(?<m>" + run + u")\\b", ClockMinutes::run, clockAnyValue,
            clockAnyValue, u"um ", true, u":", u" Uhr" },
        { u"(?<pre>\\bum\\s+)?\\bhalb\\s+(?<h>" + run + u")\\b", ClockMinutes::halfBefore, clockHalfHours,
            clockAnyValue, nullptr, true, u":", u" Uhr" },
        { u"\\bum\\s+(?<h>" + run + u")\\s+Uhr\\b", ClockMinutes::none, clockHours, clockAnyValue, u"um ",
            false, u"", u" Uhr" },
    };
}

// Spanish and Portuguese: a half or quarter word, minutes after an optional connector, or a bare hour
// followed by a word or mark that makes it a time.
std::vector<ClockForm> clockIberianForms(std::string_view lang, const icu::UnicodeString& pre,
    const icu::UnicodeString& connector, const icu::UnicodeString& fractions,
    const icu::UnicodeString& context)
{
    const icu::UnicodeString run = runAlt(lang, false);
    return {
        { pre + u"(?<h>" + run + u")\\s+" + connector + u"\\s+(?<f>" + fractions + u")\\b",
            ClockMinutes::fraction, clockAnyValue, clockAnyValue, nullptr, false, u":", u"" },
        { pre + u"(?<h>" + runAlt(lang, true) + u")\\s+(?:" + connector + u"\\s+)?(?<m>" + run + u")\\b",
            ClockMinutes::run, clockAnyValue, clockMinuteRange, nullptr, false, u":", u"" },
        { pre + u"(?<h>" + run + u")\\b(?=\\s*(?:[,.;:!?)]|$|\\n)|\\s+(?:" + context + u"))",
            ClockMinutes::none, clockHours, clockAnyValue, nullptr, false, u"", u"" },
    };
}

std::vector<ClockForm> clockFrenchForms()
{
    const icu::UnicodeString run = runAlt("fr", false);
    const icu::UnicodeString pre = u"(?<pre>\\b(?:à|a)\\s+)(?<h>" + run + u")\\s+heures?";
    return {
        { pre + u"\\s+et\\s+(?<f>demie|demi|quart)\\b", ClockMinutes::fraction, clockAnyValue, clockAnyValue,
            nullptr, false, u"h", u"" },
        { pre + u"\\s+(?<m>" + run + u")\\b", ClockMinutes::run, clockAnyValue, clockMinuteRange, nullptr,
            false, u"h", u"" },
        { pre + u"\\b", ClockMinutes::none, clockHours, clockAnyValue, nullptr, false, u"", u"h" },
    };
}

std::vector<ClockForm> clockForms(std::string_view lang)
{
    if (lang == "sv") {
        return clockSwedishForms();
    }
    if (lang == "de") {
        return clockGermanForms();
    }
    if (lang == "es") {
        return clockIberianForms(lang, u"(?<pre>\\ba\\s+las?\\s+)", u"y", u"media|cuarto",
            u"de\\s+la\\s+(?:tarde|ma[ñn]ana|madrugada|noche)|de\\s+la\\s+|en\\s+punto|horas?|y\\s+|hoy"
            u"|ma[ñn]ana|hrs?\\b");
    }
    if (lang == "fr") {
        return clockFrenchForms();
    }
    if (lang == "pt") {
        // Only the contracted «à» and «às» make a time: the bare «a» and «as» are also articles and
        // prepositions before counts («as vinte e cinco pessoas», «de dez a trinta e dois»).
        return clockIberianForms(lang, u"(?<pre>\\bàs?\\s+)", u"e", u"meia|meio|quarto",
            u"da\\s+(?:tarde|manh[ãa]|madrugada|noite)|em\\s+ponto|horas?|e\\s+|hoje|amanh[ãa]|hrs?\\b");
    }
    return {};
}

const std::vector<ClockRule>* clockRules(std::string_view lang)
{
    static const LanguageTable<std::vector<ClockRule>> table(
        [](std::string_view code) -> std::optional<std::vector<ClockRule>> {
            std::vector<ClockRule> rules;
            for (ClockForm& form : clockForms(code)) {
                FixedRegex regex(form.pattern, RegexOptions::caseInsensitive);
                rules.push_back({ std::move(form), std::move(regex) });
            }
            return rules.empty() ? std::nullopt : std::optional(std::move(rules));
        });
    return table.find(lang);
}

std::optional<std::int64_t> clockFractionMinutes(const icu::UnicodeString& word)
{
    const icu::UnicodeString folded = foldWord(word);
    if (folded == u"media" || folded == u"demie" || folded == u"demi" || folded == u"meia"
        || folded == u"meio") {
        return 30;
    }
    if (folded == u"cuarto" || folded == u"quart" || folded == u"quarto") {
        return 15;
    }
    return std::nullopt;
}

// The hour and minutes to write; nothing when a group has no value or a value is out of its range.
struct ClockTime {
    std::int64_t hour;
    std::optional<std::int64_t> minutes;
};

// The text of the match from the start of the hour to the end of the minutes, and the text between the two.
struct ClockSpan {
    icu::UnicodeString words;
    icu::UnicodeString gap;
};

std::optional<ClockSpan> clockSpan(const RegexMatch& match)
{
    const std::optional<Utf16Range> hour = match.groupRange(u"h");
    const std::optional<Utf16Range> minutes = match.groupRange(u"m");
    if (!hour || !minutes) {
        return std::nullopt;
    }
    const icu::UnicodeString text = match.text();
    const std::int32_t start = match.range().start;
    return ClockSpan { icu::UnicodeString(text, hour->start - start, minutes->end - hour->start),
        icu::UnicodeString(text, hour->end - start, minutes->start - hour->end) };
}

bool clockIsConnector(const icu::UnicodeString& word, std::string_view lang)
{
    const WordSet* words = connectors(lang);
    return words != nullptr && words->contains(foldWord(word));
}

std::vector<icu::UnicodeString> clockBlankParted(const icu::UnicodeString& text)
{
    std::vector<icu::UnicodeString> words;
    std::int32_t start = 0;
    for (std::int32_t i = 0; i <= text.length(); ++i) {
        if (i == text.length() || text[i] == u' ' || text[i] == u'\t') {
            if (i > start) {
                words.push_back(icu::UnicodeString(text, start, i - start));
            }
            start = i + 1;
        }
    }
    return words;
}

icu::UnicodeString clockJoined(const std::vector<icu::UnicodeString>& words, std::size_t from, std::size_t to)
{
    icu::UnicodeString joined;
    for (std::size_t i = from; i < to; ++i) {
        joined.append(i == from ? u"" : u" ").append(words[i]);
    }
    return joined;
}

// Hour and minutes spoken side by side, read anew when the pattern's shortest hour leaves minutes that are no
// number («vinte» and «dois e cinco»): the first split at a connector, from the left, whose hour and minutes
// both have a value in range («vinte e dois» and «cinco»). Forms with a word between hour and minutes («Uhr»,
// «heures») are read only as matched.
std::optional<ClockTime> clockResplit(const RegexMatch& match, const ClockForm& form, std::string_view lang)
{
    const std::optional<ClockSpan> span = clockSpan(match);
    const std::vector<icu::UnicodeString> gap
        = span ? clockBlankParted(span->gap) : std::vector<icu::UnicodeString> {};
    if (!span || gap.size() > 1 || (gap.size() == 1 && !clockIsConnector(gap.front(), lang))) {
        return std::nullopt;
    }
    const std::vector<icu::UnicodeString> words = clockBlankParted(span->words);
    for (std::size_t k = 1; k + 1 < words.size(); ++k) {
        if (!clockIsConnector(words[k], lang)) {
            continue;
        }
        const std::optional<std::int64_t> hour = runValue(clockJoined(words, 0, k), lang);
        const std::optional<std::int64_t> minutes = runValue(clockJoined(words, k + 1, words.size()), lang);
        if (hour && minutes && form.hours.holds(*hour) && form.minuteRange.holds(*minutes)) {
            return ClockTime { *hour, minutes };
        }
    }
    return std::nullopt;
}

std::optional<ClockTime> clockTimeAsMatched(
    const RegexMatch& match, const ClockForm& form, std::string_view lang)
{
    const std::optional<std::int64_t> hour = runValue(match.group(u"h"), lang);
    if (!hour || !form.hours.holds(*hour)) {
        return std::nullopt;
    }
    std::optional<std::int64_t> minutes;
    switch (form.minutes) {
    case ClockMinutes::none:
        return ClockTime { *hour, std::nullopt };
    case ClockMinutes::halfBefore:
        return ClockTime { *hour - 1, 30 };
    case ClockMinutes::run:
        minutes = runValue(match.group(u"m"), lang);
        break;
    case ClockMinutes::fraction:
        minutes = clockFractionMinutes(match.group(u"f"));
        break;
    }
    if (!minutes || !form.minuteRange.holds(*minutes)) {
        return std::nullopt;
    }
    return ClockTime { *hour, minutes };
}

std::optional<ClockTime> clockTimeOf(const RegexMatch& match, const ClockForm& form, std::string_view lang)
{
    const std::optional<ClockTime> time = clockTimeAsMatched(match, form, lang);
    return time || form.minutes != ClockMinutes::run ? time : clockResplit(match, form, lang);
}

icu::UnicodeString clockWritten(const RegexMatch& match, const ClockForm& form, const ClockTime& time)
{
    icu::UnicodeString written = form.lead == nullptr ? match.group(u"pre") : icu::UnicodeString(form.lead);
    written.append(clockDigits(time.hour, form.padHour));
    if (time.minutes) {
        written.append(form.mark).append(clockDigits(*time.minutes, true));
    }
    return written.append(form.tail);
}

} // namespace

icu::UnicodeString applyClock(const icu::UnicodeString& text, std::string_view lang)
{
    const std::vector<ClockRule>* rules = clockRules(lang);
    if (rules == nullptr) {
        return text;
    }
    icu::UnicodeString result = text;
    for (const ClockRule& rule : *rules) {
        result = RegexUtil::replaceMatches(result, rule.regex.regex(), [&](const RegexMatch& match) {
            const std::optional<ClockTime> time = clockTimeOf(match, rule.form, lang);
            return time ? clockWritten(match, rule.form, *time) : match.text();
        });
    }
    return result;
}

} // namespace wordmere::NumwordsML
