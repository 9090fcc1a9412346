#include "WordmereEngine/Cleanup/ScaffoldUnits.h"

#include "WordmereEngine/Cleanup/FixedRegex.h"
#include "WordmereEngine/Cleanup/RegexOptions.h"
#include "WordmereEngine/Cleanup/RegexUtil.h"
#include "WordmereEngine/UnicodeText.h"

#include <unicode/unistr.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace wordmere::ScaffoldPasses {

namespace {

constexpr std::array<std::u16string_view, 9> unitsDigitWords {
    u"one",
    u"two",
    u"three",
    u"four",
    u"five",
    u"six",
    u"seven",
    u"eight",
    u"nine",
};

icu::UnicodeString unitsDigit(const icu::UnicodeString& word)
{
    const icu::UnicodeString lower = unicode::lowercased(word);
    for (std::size_t i = 0; i < unitsDigitWords.size(); ++i) {
        if (lower == icu::UnicodeString(unitsDigitWords[i].data(), std::int32_t(unitsDigitWords[i].size()))) {
            return icu::UnicodeString(char16_t(u'1' + i));
        }
    }
    return word;
}

const FixedRegex& unitsDigitWordBeforeUnit()
{
    static const FixedRegex regex(uR"(\b(?:one|two|three|four|five|six|seven|eight|nine)\b)"
                                  uR"((?=\s+(?:gigs|gigabytes?|megabytes?|percent|dollars?|bucks?|euros?|)"
                                  uR"(pounds?|degrees\s+(?:celsius|fahrenheit)|gb|mb)\b))",
        RegexOptions::caseInsensitive);
    return regex;
}

struct UnitsRewrite {
    FixedRegex pattern;
    icu::UnicodeString replacement;
};

const std::array<UnitsRewrite, 5>& unitsRewrites()
{
    static const std::array<UnitsRewrite, 5> rewrites { {
        { FixedRegex(uR"(\b(\d+(?:\.\d+)?)\s+(?:gigs|gigabytes?)\b)", RegexOptions::caseInsensitive),
            u"$1 GB" },
        { FixedRegex(uR"(\b(\d+(?:\.\d+)?)\s+megabytes?\b)", RegexOptions::caseInsensitive), u"$1 MB" },
        { FixedRegex(uR"(\b(\d+(?:\.\d+)?)\s+percent\b)", RegexOptions::caseInsensitive), u"$1%" },
        { FixedRegex(uR"(\b(\d+(?:\.\d+)?)\s+degrees\s+celsius\b)", RegexOptions::caseInsensitive), u"$1°C" },
        { FixedRegex(uR"(\b(\d+(?:\.\d+)?)\s+degrees\s+fahrenheit\b)", RegexOptions::caseInsensitive),
            u"$1°F" },
    } };
    return rewrites;
}

} // namespace

std::string unitsNormalize(std::string_view input)
{
    icu::UnicodeString text
        = RegexUtil::replaceFn(unicode::fromUtf8(input), unitsDigitWordBeforeUnit().regex(), unitsDigit);
    for (const UnitsRewrite& rewrite : unitsRewrites()) {
        text = RegexUtil::replaceTemplate(text, rewrite.pattern.regex(), rewrite.replacement);
    }
    return unicode::toUtf8(text);
}

} // namespace wordmere::ScaffoldPasses
