#include "WordmereEngine/Cleanup/ScaffoldCleanup.h"

#include "WordmereEngine/Cleanup/FixedRegex.h"
#include "WordmereEngine/Cleanup/ParsedNumber.h"
#include "WordmereEngine/Cleanup/RegexUtil.h"
#include "WordmereEngine/UnicodeText.h"

#include <unicode/unistr.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace wordmere::ScaffoldPasses {

namespace {

const FixedRegex& cleanupSpokenZero()
{
    static const FixedRegex regex(uR"((\d)\s+(?:oh|o)\s+(\d))");
    return regex;
}

const FixedRegex& cleanupHundreds()
{
    static const FixedRegex regex(uR"(\b(\d{1,2})\s+hundred\b)");
    return regex;
}

const FixedRegex& cleanupThousands()
{
    static const FixedRegex regex(uR"(\b(\d{1,3})\s+thousand\b)");
    return regex;
}

const FixedRegex& cleanupListDashLine()
{
    static const FixedRegex regex(uR"((?m)^\s*-\s+)");
    return regex;
}

const FixedRegex& cleanupLeadingListDash()
{
    static const FixedRegex regex(uR"(^\s*-\s+)");
    return regex;
}

const FixedRegex& cleanupDoubledCapitalised()
{
    static const FixedRegex regex(uR"(\b([A-Z][A-Za-z]+)\s+\1\b)");
    return regex;
}

// The number before the scale word times the scale; a number in other than ASCII digits stays as written.
icu::UnicodeString cleanupScaled(const std::vector<icu::UnicodeString>& groups, std::int64_t scale)
{
    const std::optional<std::int64_t> number = parsedNumber<std::int64_t>(unicode::toUtf8(groups[1]));
    return number ? unicode::fromUtf8(std::to_string(*number * scale)) : groups[0];
}

// The dash goes only when the text is a single list item that begins the text.
icu::UnicodeString cleanupLoneListDash(const icu::UnicodeString& text)
{
    const std::optional<std::vector<RegexMatch>> lines
        = cleanupListDashLine().regex() ? cleanupListDashLine().regex()->allMatches(text) : std::nullopt;
    const std::optional<std::vector<RegexMatch>> leading = cleanupLeadingListDash().regex()
        ? cleanupLeadingListDash().regex()->firstMatch(text)
        : std::nullopt;
    if (!lines || lines->size() != 1 || !leading || leading->empty()) {
        return text;
    }
    return RegexUtil::replaceTemplate(text, cleanupLeadingListDash().regex(), u"");
}

// The spoken zero between digits and the English scale words after digits.
icu::UnicodeString cleanupEnglishNumbers(icu::UnicodeString text)
{
    // Three rounds: a digit taken by one match is not available to the next match of the same round.
    for (int round = 0; round < 3; ++round) {
        text = RegexUtil::replaceTemplate(text, cleanupSpokenZero().regex(), u"${1}0${2}");
    }
    text = RegexUtil::replaceGroups(text, cleanupHundreds().regex(),
        [](const std::vector<icu::UnicodeString>& groups) { return cleanupScaled(groups, 100); });
    return RegexUtil::replaceGroups(text, cleanupThousands().regex(),
        [](const std::vector<icu::UnicodeString>& groups) { return cleanupScaled(groups, 1000); });
}

} // namespace

std::string cleanup(std::string_view input)
{
    return cleanup(input, "en");
}

std::string cleanup(std::string_view input, std::string_view lang)
{
    icu::UnicodeString text = unicode::fromUtf8(input);
    if (lang == "en") {
        text = cleanupEnglishNumbers(text);
    }
    text = cleanupLoneListDash(text);
    return unicode::toUtf8(RegexUtil::replaceTemplate(text, cleanupDoubledCapitalised().regex(), u"$1"));
}

} // namespace wordmere::ScaffoldPasses
