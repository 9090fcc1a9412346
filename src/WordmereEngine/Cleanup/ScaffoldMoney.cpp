#include "WordmereEngine/Cleanup/ScaffoldMoney.h"

#include "WordmereEngine/CharacterClass.h"
#include "WordmereEngine/Cleanup/FixedRegex.h"
#include "WordmereEngine/Cleanup/RegexOptions.h"
#include "WordmereEngine/Cleanup/RegexUtil.h"
#include "WordmereEngine/UnicodeText.h"

#include <unicode/unistr.h>

#include <cstdint>
#include <vector>

namespace wordmere::ScaffoldPasses {

namespace {

icu::UnicodeString moneyGrouped(const icu::UnicodeString& digits)
{
    const std::int32_t count = digits.countChar32();
    if (count <= 3) {
        return digits;
    }
    icu::UnicodeString grouped;
    std::int32_t remaining = count;
    for (std::int32_t i = 0; i < digits.length(); i = digits.moveIndex32(i, 1), --remaining) {
        const UChar32 c = digits.char32At(i);
        if (!unicode::isNumber(c)) {
            return digits;
        }
        if (remaining != count && remaining % 3 == 0) {
            grouped.append(u',');
        }
        grouped.append(c);
    }
    return grouped;
}

const FixedRegex& moneyDollarAmount()
{
    static const FixedRegex regex(
        uR"((?<![\d,.$])((?:\d{1,3}(?:,\d{3})+|\d+)(?:\.\d{1,2})?)\s+(?:dollars?|bucks?)\b)",
        RegexOptions::caseInsensitive);
    return regex;
}

const FixedRegex& moneyOtherCurrencyAmount()
{
    static const FixedRegex regex(
        uR"((?<![\d,.])(\d{4,})\s+(euros?|pounds?|krona|kronor|kroner|yen|pesos?|rupees?|francs?)\b)",
        RegexOptions::caseInsensitive);
    return regex;
}

const FixedRegex& moneyDollarSignAmount()
{
    static const FixedRegex regex(uR"(\$(\d{4,})\b)");
    return regex;
}

icu::UnicodeString moneyDollars(const std::vector<icu::UnicodeString>& groups)
{
    icu::UnicodeString amount = groups[1];
    amount.findAndReplace(u",", u"");
    const std::int32_t point = amount.indexOf(u'.');
    if (point < 0) {
        return icu::UnicodeString(u"$") + moneyGrouped(amount);
    }
    return icu::UnicodeString(u"$") + moneyGrouped(icu::UnicodeString(amount, 0, point))
        + icu::UnicodeString(amount, point);
}

} // namespace

std::string moneyFormat(std::string_view input)
{
    icu::UnicodeString text
        = RegexUtil::replaceGroups(unicode::fromUtf8(input), moneyDollarAmount().regex(), moneyDollars);
    text = RegexUtil::replaceGroups(
        text, moneyOtherCurrencyAmount().regex(), [](const std::vector<icu::UnicodeString>& groups) {
            return moneyGrouped(groups[1]) + u" " + groups[2];
        });
    return unicode::toUtf8(RegexUtil::replaceGroups(
        text, moneyDollarSignAmount().regex(), [](const std::vector<icu::UnicodeString>& groups) {
            return icu::UnicodeString(u"$") + moneyGrouped(groups[1]);
        }));
}

std::string groupThousands(std::string_view digits)
{
    return unicode::toUtf8(moneyGrouped(unicode::fromUtf8(digits)));
}

} // namespace wordmere::ScaffoldPasses
