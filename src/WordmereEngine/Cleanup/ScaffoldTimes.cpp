#include "WordmereEngine/Cleanup/ScaffoldTimes.h"

#include "WordmereEngine/Cleanup/FixedRegex.h"
#include "WordmereEngine/Cleanup/RegexOptions.h"
#include "WordmereEngine/Cleanup/RegexUtil.h"
#include "WordmereEngine/UnicodeText.h"

#include <unicode/unistr.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace wordmere::ScaffoldPasses {

namespace {

struct TimesHour {
    std::u16string_view word;
    char16_t digit;
};

constexpr std::array<TimesHour, 8> timesHours { {
    { u"two", u'2' },
    { u"three", u'3' },
    { u"four", u'4' },
    { u"five", u'5' },
    { u"six", u'6' },
    { u"seven", u'7' },
    { u"eight", u'8' },
    { u"nine", u'9' },
} };

icu::UnicodeString timesHourDigit(const icu::UnicodeString& word)
{
    const icu::UnicodeString lower = unicode::lowercased(word);
    for (const TimesHour& hour : timesHours) {
        if (lower == icu::UnicodeString(hour.word.data(), std::int32_t(hour.word.size()))) {
            return icu::UnicodeString(hour.digit);
        }
    }
    return word;
}

const FixedRegex& timesBeforeClockWord()
{
    static const FixedRegex regex(uR"(\b(?:two|three|four|five|six|seven|eight|nine)\b)"
                                  uR"((?=\s+(?:am|pm|a\.m\.?|p\.m\.?|o'?clock)\b))",
        RegexOptions::caseInsensitive);
    return regex;
}

const FixedRegex& timesAfterPreposition()
{
    static const FixedRegex regex(
        uR"(\b(at|by|until|till|around)\s+(two|three|four|five|six|seven|eight|nine)\b)"
        uR"((?=\s*(?:[,.;:!?)]|$|\n)|\s+(?:on|in|for|tomorrow|today|tonight|next|)"
        uR"(this|sharp|latest|tmrw)\b))",
        RegexOptions::caseInsensitive);
    return regex;
}

} // namespace

std::string digitizeTimes(std::string_view input)
{
    const icu::UnicodeString text
        = RegexUtil::replaceFn(unicode::fromUtf8(input), timesBeforeClockWord().regex(), timesHourDigit);
    return unicode::toUtf8(RegexUtil::replaceGroups(
        text, timesAfterPreposition().regex(), [](const std::vector<icu::UnicodeString>& groups) {
            return groups[1] + u" " + timesHourDigit(groups[2]);
        }));
}

} // namespace wordmere::ScaffoldPasses
