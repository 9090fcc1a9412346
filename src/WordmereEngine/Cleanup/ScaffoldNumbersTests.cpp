#include "WordmereEngine/Cleanup/ScaffoldNumbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wordmere {
namespace {

struct NumbersCase {
    std::string text;
    std::string expected;
};

std::string numbersRepeated(const std::string& first, const std::string& word, int times)
{
    std::string text = first;
    for (int i = 0; i < times; ++i) {
        text += " " + word;
    }
    return text;
}

TEST(ScaffoldNumbers, JoinsCompoundNumbersAndRunsWithAScale)
{
    const NumbersCase cases[] = {
        { "twenty-one", "21" },
        { "Forty five", "45" },
        { "two hundred and fifty", "250" },
        { "two hundred twenty-five", "225" },
        { "three thousand", "3000" },
        { "5 hundred", "500" },
        { "two thousand three hundred people", "2300 people" },
        { "three hundred thousand", "300000" },
        { "hundred and five", "105" },
        { "Twelve Hundred", "1200" },
        { "a hundred", "a hundred" },
        { "hundred and", "hundred and" },
        { "one two", "one two" },
        { "thousand", "thousand" },
        { "nineteen eighty-four", "nineteen 84" },
        { "one thousand thousand", "one thousand thousand" },
        { "twenty-one and twenty two", "21 and 22" },
        { "one two three hundred", "one two three hundred" },
        { "five twenty thousand", "five twenty thousand" },
        { "nine hundred ninety nine thousand", "999000" },
        { "one hundred twenty five", "125" },
    };
    for (const NumbersCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScaffoldPasses::joinCompoundNumbers(c.text), c.expected);
    }
}

TEST(ScaffoldNumbers, LeavesARunBeyondSixtyFourBitsAsSpoken)
{
    const std::string largest = numbersRepeated("one", "hundred", 9);
    EXPECT_EQ(ScaffoldPasses::joinCompoundNumbers(largest), "1000000000000000000");
    const std::string overflowing = numbersRepeated("one", "hundred", 12);
    EXPECT_EQ(ScaffoldPasses::joinCompoundNumbers(overflowing), overflowing);
}

TEST(ScaffoldNumbers, ComposesARunOrRejectsIt)
{
    struct Case {
        std::vector<std::string> tokens;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        { { "one", "hundred", "and", "five" }, 105 },
        { { "two", "thousand", "three", "hundred" }, 2300 },
        { { "three", "hundred", "thousand" }, 300000 },
        { { "hundred", "and", "five" }, 105 },
        { { "ONE", "Hundred" }, 100 },
        { { "5", "hundred", "12" }, 512 },
        { { "twenty", "five", "hundred" }, 2500 },
        { { "one", "two", "three", "hundred" }, std::nullopt },
        { { "five", "twenty", "thousand" }, std::nullopt },
        { { "fifteen", "twenty", "hundred" }, std::nullopt },
        { { "twenty", "thirty", "hundred" }, std::nullopt },
        { { "twenty", "five", "six", "hundred" }, std::nullopt },
        { { "two", "hundred", "five", "thousand", "three" }, 205003 },
        { { "one", "hundred", "twenty", "five" }, 125 },
        { { "one", "thousand", "thousand" }, std::nullopt },
        { { "two", "thousand", "one", "thousand" }, std::nullopt },
        { { "one", "dozen" }, std::nullopt },
        { { "zero", "hundred" }, std::nullopt },
        { { "9223372036854775807" }, INT64_MAX },
        { { "9223372036854775807", "one" }, std::nullopt },
        { { "9223372036854775807", "thousand" }, std::nullopt },
        { { "9223372036854775808" }, std::nullopt },
        { { "9223372036854775", "thousand", "808" }, std::nullopt },
        { {}, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.tokens));
        EXPECT_EQ(ScaffoldPasses::composeNumberRun(c.tokens), c.expected);
    }
}

TEST(ScaffoldNumbers, WritesLargerCardinalsAndOrdinalsAsNumerals)
{
    const NumbersCase cases[] = {
        { "the tenth time", "the 10th time" },
        { "Twelve people", "12 people" },
        { "THIRTIETH place", "30th place" },
        { "ninety nine", "90 nine" },
        { "three people", "three people" },
        { "the first time", "the first time" },
        { "tenths and fifteenths", "tenths and fifteenths" },
    };
    for (const NumbersCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScaffoldPasses::numeralsConservative(c.text), c.expected);
    }
}

} // namespace
} // namespace wordmere
