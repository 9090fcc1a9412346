#include "WordmereEngine/Cleanup/NumwordsMLPercent.h"

#include "WordmereEngine/Cleanup/FixedRegex.h"
#include "WordmereEngine/Cleanup/NumwordsMLLanguageTable.h"
#include "WordmereEngine/Cleanup/NumwordsMLPatterns.h"
#include "WordmereEngine/Cleanup/NumwordsMLRunTail.h"
#include "WordmereEngine/Cleanup/Regex.h"
#include "WordmereEngine/Cleanup/RegexMatch.h"
#include "WordmereEngine/Cleanup/RegexUtil.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wordmere::NumwordsML {

namespace {

const char16_t* percentWord(std::string_view lang)
{
    if (lang == "sv") {
        return u"procent";
    }
    if (lang == "de") {
        return u"prozent";
    }
    if (lang == "es") {
        return u"por\\s+ciento";
    }
    if (lang == "fr") {
        return u"pour\\s*cent";
    }
    if (lang == "pt") {
        return u"por\\s+cento";
    }
    return nullptr;
}

// The percentage spoken in number words, and in digits; the percent word alone.
struct PercentPatterns {
    FixedRegex spoken;
    FixedRegex digits;
    FixedRegex word;
};

const PercentPatterns* percentPatterns(std::string_view lang)
{
    static const LanguageTable<PercentPatterns> table(
        [](std::string_view code) -> std::optional<PercentPatterns> {
            const char16_t* word = percentWord(code);
            if (word == nullptr) {
                return std::nullopt;
            }
            return PercentPatterns {
                FixedRegex(icu::UnicodeString(u"\\b(?<n>") + runAlt(code, false) + u")\\s+" + word + u"\\b",
                    RegexOptions::caseInsensitive),
                FixedRegex(icu::UnicodeString(u"\\b(\\d+(?:[.,]\\d+)?)\\s+") + word + u"\\b",
                    RegexOptions::caseInsensitive),
                FixedRegex(icu::UnicodeString(u"^(?:") + word + u")$", RegexOptions::caseInsensitive),
            };
        });
    return table.find(lang);
}

} // namespace

icu::UnicodeString applyPercent(const icu::UnicodeString& text, std::string_view lang)
{
    const PercentPatterns* patterns = percentPatterns(lang);
    if (patterns == nullptr) {
        return text;
    }
    const icu::UnicodeString spoken = RegexUtil::replaceMatches(
        text, patterns->spoken.regex(), [&](const RegexMatch& match) {
            const std::optional<RunTail> amount = runTail(match.group(u"n"), lang);
            return amount ? amount->lead + icu::UnicodeString::fromUTF8(std::to_string(amount->value)) + u" %"
                          : match.text();
        });
    return RegexUtil::replaceGroups(spoken, patterns->digits.regex(),
        [](const std::vector<icu::UnicodeString>& groups) { return groups[1] + u" %"; });
}

bool isPercentWord(const icu::UnicodeString& first, const icu::UnicodeString& second, std::string_view lang)
{
    const PercentPatterns* patterns = percentPatterns(lang);
    if (patterns == nullptr || !patterns->word.regex()) {
        return false;
    }
    const std::optional<std::vector<RegexMatch>> match
        = patterns->word.regex()->firstMatch(first + u" " + second);
    return match && !match->empty();
}

} // namespace wordmere::NumwordsML
