#include "WordmereEngine/Cleanup/ScaffoldMoney.h"

#include <gtest/gtest.h>

#include <string>

namespace wordmere {
namespace {

struct MoneyCase {
    std::string text;
    std::string expected;
};

TEST(ScaffoldMoney, WritesSpokenAmountsInCurrencyNotation)
{
    const MoneyCase cases[] = {
        { "1500 dollars", "$1,500" },
        { "25 bucks", "$25" },
        { "3.50 Dollars", "$3.50" },
        { "1,500.5 dollars", "$1,500.5" },
        { "1234567 dollars", "$1,234,567" },
        { "1 dollar", "$1" },
        { "12000 euros", "12,000 euros" },
        { "12000 Pounds and 1500000 yen", "12,000 Pounds and 1,500,000 yen" },
        { "500 euros", "500 euros" },
        { "$25000", "$25,000" },
        { "$5 dollars", "$5 dollars" },
        { "1.2.3 dollars", "1.2.3 dollars" },
    };
    for (const MoneyCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScaffoldPasses::moneyFormat(c.text), c.expected);
    }
}

TEST(ScaffoldMoney, GroupsThousandsOfDigitStringsOnly)
{
    const MoneyCase cases[] = {
        { "1500", "1,500" },
        { "123456", "123,456" },
        { "1234567", "1,234,567" },
        { "\u0661\u0662\u0663\u0664", "\u0661,\u0662\u0663\u0664" },
        { "123", "123" },
        { "12a4", "12a4" },
        { "", "" },
    };
    for (const MoneyCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScaffoldPasses::groupThousands(c.text), c.expected);
    }
}

} // namespace
} // namespace wordmere
