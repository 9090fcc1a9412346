#include "WordmereEngine/Cleanup/NumwordsMLDates.h"

#include "WordmereEngine/Cleanup/FixedRegex.h"
#include "WordmereEngine/Cleanup/NumwordsMLFold.h"
#include "WordmereEngine/Cleanup/NumwordsMLLanguageTable.h"
#include "WordmereEngine/Cleanup/NumwordsMLOrdinals.h"
#include "WordmereEngine/Cleanup/NumwordsMLPatterns.h"
#include "WordmereEngine/Cleanup/NumwordsMLValue.h"
#include "WordmereEngine/Cleanup/RegexMatch.h"
#include "WordmereEngine/Cleanup/RegexUtil.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wordmere::NumwordsML {

namespace {

// Where the day of a date comes from.
enum class DateDay {
    // The Swedish ordinal of the "ord" group.
    svOrdinal,
    // The German ordinal of the "ord" group.
    deOrdinal,
    // The number words of the "num" group.
    run,
    // The word for "first", written as the form's fixed text.
    first,
};

// One date form: its pattern, where the day comes from and how the date is written: the "pre" group as
// written, the day, the joiner, and the group named by `rest` as written (nothing when it is null).
struct DateForm {
    icu::UnicodeString pattern;
    DateDay day;
    const char16_t* firstText;
    const char16_t* joiner;
    const char16_t* rest;
};

struct DateRule {
    DateForm form;
    FixedRegex regex;
};

icu::UnicodeString dateMonths(std::string_view lang)
{
    return u"(?:" + monthAlt(lang) + u")";
}

std::vector<DateForm> dateSwedishForms()
{
    const icu::UnicodeString ord = u"(?<ord>" + svOrdAlt() + u")";
    const icu::UnicodeString month = u"\\s+(?<mon>" + dateMonths("sv") + u")\\b";
    return {
        { u"(?<pre>\\bden\\s+)" + ord + month, DateDay::svOrdinal, nullptr, u" ", u"mon" },
        { u"\\b" + ord + month, DateDay::svOrdinal, nullptr, u" ", u"mon" },
        { u"(?<pre>\\b(?:" + weekdayAlt("sv") + u")\\s+(?:den\\s+)?)" + ord + u"\\b", DateDay::svOrdinal,
            nullptr, u"", nullptr },
    };
}

std::vector<DateForm> dateGermanForms()
{
    return {
        { u"(?<pre>\\b(?:den|am|dem)\\s+)(?<ord>[^\\W\\d_]+)\\s+(?<mon>" + dateMonths("de") + u")\\b",
            DateDay::deOrdinal, nullptr, u". ", u"mon" },
        // A full stop right after the ordinal closes the sentence and is the ordinal's stop too.
        { u"(?<pre>\\b(?:" + weekdayAlt("de") + u")\\s+(?:dem|den|am)\\s+)(?<ord>[^\\W\\d_]+)\\b\\.?",
            DateDay::deOrdinal, nullptr, u".", nullptr },
    };
}

// Spanish, French and Portuguese: the word for "first", then any day number, between the words before the
// day and the month after it.
std::vector<DateForm> dateRomanceForms(std::string_view lang, const icu::UnicodeString& pre,
    const icu::UnicodeString& firstWord, const char16_t* firstText, const icu::UnicodeString& beforeMonth)
{
    const icu::UnicodeString post = u"(?<post>\\s+" + beforeMonth + u"(?<mon>" + dateMonths(lang) + u")\\b)";
    return {
        { u"(?<pre>\\b(?:" + pre + u")\\s+)" + firstWord + post, DateDay::first, firstText, u"", u"post" },
        { u"(?<pre>\\b(?:" + pre + u")\\s+)(?<num>" + runAlt(lang, true) + u")" + post, DateDay::run, nullptr,
            u"", u"post" },
    };
}

std::vector<DateForm> dateForms(std::string_view lang)
{
    if (lang == "sv") {
        return dateSwedishForms();
    }
    if (lang == "de") {
        return dateGermanForms();
    }
    if (lang == "es") {
        return dateRomanceForms(lang, u"el|d[ií]a", u"primero", u"1", u"de\\s+");
    }
    if (lang == "fr") {
        return dateRomanceForms(lang, u"le|du", u"premier", u"1er", u"");
    }
    if (lang == "pt") {
        return dateRomanceForms(lang, u"dia|o", u"primeiro", u"1", u"de\\s+");
    }
    return {};
}

const std::vector<DateRule>* dateRules(std::string_view lang)
{
    static const LanguageTable<std::vector<DateRule>> table(
        [](std::string_view code) -> std::optional<std::vector<DateRule>> {
            std::vector<DateRule> rules;
            for (DateForm& form : dateForms(code)) {
                FixedRegex regex(form.pattern, RegexOptions::caseInsensitive);
                rules.push_back({ std::move(form), std::move(regex) });
            }
            return rules.empty() ? std::nullopt : std::optional(std::move(rules));
        });
    return table.find(lang);
}

std::optional<icu::UnicodeString> dateDay(
    const RegexMatch& match, const DateForm& form, std::string_view lang)
{
    std::optional<std::int64_t> day;
    switch (form.day) {
    case DateDay::first:
        return icu::UnicodeString(form.firstText);
    case DateDay::svOrdinal:
        if (const auto found = svOrd().find(foldWord(match.group(u"ord"))); found != svOrd().end()) {
            day = found->second;
        }
        break;
    case DateDay::deOrdinal:
        day = deOrdinalValue(match.group(u"ord"));
        break;
    case DateDay::run:
        day = runValue(match.group(u"num"), lang);
        break;
    }
    if (!day || *day < 1 || *day > 31) {
        return std::nullopt;
    }
    return icu::UnicodeString::fromUTF8(std::to_string(*day));
}

} // namespace

icu::UnicodeString applyDates(const icu::UnicodeString& text, std::string_view lang)
{
    const std::vector<DateRule>* rules = dateRules(lang);
    if (rules == nullptr) {
        return text;
    }
    icu::UnicodeString result = text;
    for (const DateRule& rule : *rules) {
        result = RegexUtil::replaceMatches(result, rule.regex.regex(), [&](const RegexMatch& match) {
            const std::optional<icu::UnicodeString> day = dateDay(match, rule.form, lang);
            if (!day) {
                return match.text();
            }
            icu::UnicodeString written = match.group(u"pre") + *day + rule.form.joiner;
            return rule.form.rest == nullptr ? written : written.append(match.group(rule.form.rest));
        });
    }
    return result;
}

} // namespace wordmere::NumwordsML
