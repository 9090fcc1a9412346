#include "WordmereEngine/Cleanup/NumberFidelityGuard.h"
#include "WordmereEngine/Cleanup/NumberFidelityHelpers.h"
#include "WordmereEngine/Cleanup/Utf8Texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace wordmere {
namespace {

using namespace utf8_texts;

struct FidelitySuspectCase {
    std::string input;
    std::string output;
    std::vector<std::string> suspects;
};

void expectFidelitySuspects(std::initializer_list<FidelitySuspectCase> cases)
{
    for (const FidelitySuspectCase& c : cases) {
        SCOPED_TRACE(c.input + " -> " + c.output);
        const std::vector<icu::UnicodeString> suspects
            = NumberFidelityGuard::suspectNumbers(u(c.input), u(c.output));
        EXPECT_EQ(utf8(suspects), c.suspects);
        EXPECT_EQ(NumberFidelityGuard::checkNumbers(u(c.input), u(c.output)), c.suspects.empty());
    }
}

TEST(NumberFidelityGuard, NumbersTheInputStandsForAreAccountedFor)
{
    expectFidelitySuspects({
        { "one thousand", "1,000", {} },
        { "one thousand", "1000", {} },
        { "two and a half", "2.5", {} },
        { "3 and a half hours", "3.5 hours", {} },
        { "the nineties", "the 90s", {} },
        { "the Nineteen eighties", "the 1980s", {} },
        { "twenty twenties", "2020s", {} },
        { "nineteen oh five", "1905", {} },
        { "twenty first", "21st", {} },
        { "one hundred and five", "105", {} },
        { "one two three", "123", {} },
        { "It costs $40.", "40 dollars", {} },
        { "at 3:45", "3 45", {} },
        { "two point five", "2", {} },
        { "pay 2.5 now", "2.5000000000001", {} },
    });
}

TEST(NumberFidelityGuard, NumbersTheInputLacksAreListedAsWritten)
{
    expectFidelitySuspects({
        { "nineteen ninety nine", "1999", { "1999" } },
        { "twenty twenty four", "2024", { "2024" } },
        { "call me", "call 555 or 555", { "555", "555" } },
        { "two or four", "3, 4", { "3," } },
        { "at ten", "at 10:30", {} },
        { "at eleven", "at 10:30", { "10" } },
        { "zero", "0", { "0" } },
        { "oh and", "0", { "0" } },
        { "pay 2.5 now", "2.6", { "2.6" } },
        { "one thousand", "1,0000", { "1,0000" } },
    });
}

TEST(NumberFidelityGuard, OutputsWithoutDigitsHaveNoSuspects)
{
    expectFidelitySuspects({
        { "one two three", "", {} },
        { "", "", {} },
        { "call me", "no numbers here", {} },
    });
}

TEST(NumberFidelityGuard, NumbersTooLargeToReadAreNotAccountedFor)
{
    const std::string huge(400, '9');
    expectFidelitySuspects({ { huge, huge, { huge } } });

    std::string millions = "one";
    for (int i = 0; i < 60; ++i) {
        millions += " million";
    }
    const std::set<double> values = NumberFidelityGuard::inputValues(u(millions));
    EXPECT_TRUE(values.contains(1e6));
    EXPECT_GT(*values.rbegin(), 1e300);
    for (double value : values) {
        EXPECT_TRUE(std::isfinite(value)) << value;
    }
}

TEST(NumberFidelityGuard, InputValuesReadDigitsClockTimesAndWordRuns)
{
    const struct {
        std::string input;
        std::set<double> values;
    } cases[] = {
        { "1,000", { 1000 } },
        { "$40", { 40 } },
        { "3:45", { 3, 45 } },
        { "2.5", { 2.5 } },
        { "twenty five", { 20, 205, 5, 25 } },
        { "one hundred and five", { 1, 100, 15, 5, 105 } },
        { "one two three", { 1, 12, 2, 123, 3 } },
        { "nineteen oh five", { 19, 190, 1905, 5, 24 } },
        { "twenty first", { 20, 21 } },
        { "nineteen ninety nine", { 19, 1990, 90, 19909, 9, 28 } },
        { "Five, six.", { 5, 56, 6 } },
        { "five then six", { 5, 6 } },
        { "first second", { 1, 2 } },
        { "zero oh and", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(NumberFidelityGuard::inputValues(u(c.input)), c.values);
    }
}

TEST(NumberFidelityGuard, MultilingualSuspectsHaveThreeOrMoreDigits)
{
    const struct {
        std::string lang;
        std::string input;
        std::string output;
        std::optional<std::string> suspect;
    } cases[] = {
        { "de", "wir sind zu zweit", "wir sind 12 oder 99", std::nullopt },
        { "de", "eintausendfünfhundert Leute", "1 500 Leute", std::nullopt },
        { "fr", "mille cinq cents personnes", "1 500 personnes", std::nullopt },
        { "de", "1.500 Leute", "1500 Leute", std::nullopt },
        { "de", "Agent 7", "Agent 007", std::nullopt },
        { "de", "hallo", "hallo 123 und 456", "123" },
        { "de", "hallo 123", "hallo 123 und 456", "456" },
        { "es", "doscientos euros", "200 €", std::nullopt },
        { "es", "doscientos euros", "300 €", "300" },
        { "sv", "tre miljoner", "3 000 000", std::nullopt },
        { "de", "hallo", "99999999999999999999999", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang + ": " + c.input + " -> " + c.output);
        const std::optional<icu::UnicodeString> suspect
            = NumberFidelityGuard::numberFidelityML(u(c.input), u(c.output), c.lang);
        EXPECT_EQ(suspect ? std::optional(utf8(*suspect)) : std::nullopt, c.suspect);
    }
}

TEST(NumberFidelityGuard, MultilingualValueSetHoldsWrittenAndSpokenIntegers)
{
    EXPECT_EQ(NumberFidelityGuard::valueSetML(u("zweihundert Euro und 1.234 Leute"), "de"),
        (std::set<std::int64_t> { 200, 1234 }));
    EXPECT_EQ(NumberFidelityGuard::valueSetML(u("1,5 und 12.3456"), "de"),
        (std::set<std::int64_t> { 1, 5, 12, 3456 }));
    EXPECT_EQ(NumberFidelityGuard::valueSetML(u("99999999999999999999 und 7"), "de"),
        (std::set<std::int64_t> { 7 }));
}

TEST(NumberFidelityHelpers, FindAllAndMatchGroupsGiveMatchesInOrder)
{
    EXPECT_EQ(utf8(NumberFidelityHelpers::findAll(u"\\d+", u"a1 b22 c333")),
        (std::vector<std::string> { "1", "22", "333" }));
    EXPECT_TRUE(NumberFidelityHelpers::findAll(u"(unclosed", u"(unclosed").empty());

    const std::vector<std::vector<icu::UnicodeString>> groups
        = NumberFidelityHelpers::matchGroups(u"(a)(x)?(b)", u"ab axb");
    ASSERT_EQ(groups.size(), 2U);
    EXPECT_EQ(utf8(groups[0]), (std::vector<std::string> { "ab", "a", "", "b" }));
    EXPECT_EQ(utf8(groups[1]), (std::vector<std::string> { "axb", "a", "x", "b" }));
    EXPECT_TRUE(NumberFidelityHelpers::matchGroups(u"[", u"[").empty());
}

TEST(NumberFidelityHelpers, StripRemovesOnlyLeadingAndTrailingCharacters)
{
    const struct {
        const char* word;
        const char* stripped;
    } cases[] = {
        { "$40.", "40" },
        { "'1,000,'", "1,000" },
        { "3:45", "3:45" },
        { "...", "" },
        { "", "" },
        { "a.b", "a.b" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(utf8(NumberFidelityHelpers::strip(u(c.word), u".,:$%'")), c.stripped);
    }
}

} // namespace
} // namespace wordmere
