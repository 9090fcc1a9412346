#include "WordmereEngine/Cleanup/NumwordsMLDecimals.h"

#include "WordmereEngine/Cleanup/FixedRegex.h"
#include "WordmereEngine/Cleanup/NumwordsMLFold.h"
#include "WordmereEngine/Cleanup/NumwordsMLLangConfig.h"
#include "WordmereEngine/Cleanup/NumwordsMLLanguageTable.h"
#include "WordmereEngine/Cleanup/NumwordsMLLexicon.h"
#include "WordmereEngine/Cleanup/NumwordsMLPatterns.h"
#include "WordmereEngine/Cleanup/NumwordsMLValue.h"
#include "WordmereEngine/Cleanup/RegexMatch.h"
#include "WordmereEngine/Cleanup/RegexUtil.h"

#include <cstdint>
#include <optional>
#include <string>

namespace wordmere::NumwordsML {

namespace {

const char16_t* decimalWord(std::string_view lang)
{
    if (lang == "sv" || lang == "de") {
        return u"komma";
    }
    if (lang == "es") {
        return u"coma";
    }
    if (lang == "fr") {
        return u"virgule";
    }
    if (lang == "pt") {
        return u"v[íi]rgula";
    }
    return nullptr;
}

const std::optional<Regex>* decimalRegex(std::string_view lang)
{
    static const LanguageTable<FixedRegex> table([](std::string_view code) -> std::optional<FixedRegex> {
        const char16_t* word = decimalWord(code);
        if (word == nullptr) {
            return std::nullopt;
        }
        const icu::UnicodeString run = runAlt(code, false);
        return FixedRegex(
            icu::UnicodeString(u"\\b(?<a>") + run + u")\\s+" + word + u"\\s+(?<b>" + run + u")\\b",
            RegexOptions::caseInsensitive);
    });
    const FixedRegex* regex = table.find(lang);
    return regex == nullptr ? nullptr : &regex->regex();
}

// The digits of the decimal words, each a number word of at most nine; nothing when one is not.
std::optional<icu::UnicodeString> decimalDigits(const icu::UnicodeString& words, const LangConfig& config)
{
    icu::UnicodeString digits;
    std::int32_t start = 0;
    for (std::int32_t i = 0; i <= words.length(); ++i) {
        if (i < words.length() && words.charAt(i) != u' ' && words.charAt(i) != u'\t'
            && words.charAt(i) != u'-') {
            continue;
        }
        if (i > start) {
            const auto unit = config.units.find(foldWord(icu::UnicodeString(words, start, i - start)));
            if (unit == config.units.end() || unit->second > 9) {
                return std::nullopt;
            }
            digits.append(char16_t(u'0' + unit->second));
        }
        start = i + 1;
    }
    return digits.isEmpty() ? std::nullopt : std::optional(digits);
}

} // namespace

icu::UnicodeString applyDecimals(const icu::UnicodeString& text, std::string_view lang)
{
    const std::optional<Regex>* regex = decimalRegex(lang);
    const LangConfig* config = langConfig(lang);
    if (regex == nullptr || config == nullptr) {
        return text;
    }
    return RegexUtil::replaceMatches(text, *regex, [&](const RegexMatch& match) {
        const std::optional<std::int64_t> integer = runValue(match.group(u"a"), lang);
        const std::optional<icu::UnicodeString> digits = decimalDigits(match.group(u"b"), *config);
        if (!integer || !digits) {
            return match.text();
        }
        return icu::UnicodeString::fromUTF8(std::to_string(*integer)) + u"," + *digits;
    });
}

} // namespace wordmere::NumwordsML
