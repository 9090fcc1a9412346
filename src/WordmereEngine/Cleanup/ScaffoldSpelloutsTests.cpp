#include "WordmereEngine/Cleanup/ScaffoldSpellouts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wordmere {
namespace {

struct SpelloutCase {
    std::string text;
    std::vector<std::string> vocabulary;
    std::string expected;
};

TEST(ScaffoldSpellouts, JoinsThreeOrMoreSpelledLetters)
{
    const SpelloutCase cases[] = {
        { "the A P I key", {}, "the API key" },
        { "open j s o n", { "JSON" }, "open JSON" },
        { "u r l here", {}, "URL here" },
        { "A B", {}, "A B" },
        { "x y z.", {}, "XYZ." },
        { "j s o n", { "Json", "JSON" }, "JSON" },
        { "j s o n", { "JSON", "json" }, "json" },
        { "a b\u00e9 c", {}, "a b\u00e9 c" },
        { "alpha b c", {}, "alpha b c" },
    };
    for (const SpelloutCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScaffoldPasses::joinSpellouts(c.text, c.vocabulary), c.expected);
    }
}

TEST(ScaffoldSpellouts, CollapsesLettersAfterACaseMarker)
{
    const SpelloutCase cases[] = {
        { "lower case i capital O capital S", { "iOS" }, "iOS" },
        { "capital a b c", {}, "ABC" },
        { "lower case a b c", {}, "ABC" },
        { "lowercase x, y rest", {}, "XY rest" },
        { "all caps n, a, s, a", {}, "NASA" },
        { "Capital X capital Y", {}, "XY" },
        { "use uppercase t v now", { "TV" }, "use TV now" },
        { "capital a", {}, "capital a" },
        { "capital ab cd", {}, "capital ab cd" },
    };
    for (const SpelloutCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScaffoldPasses::collapseMarkedSpellout(c.text, c.vocabulary), c.expected);
    }
}

TEST(ScaffoldSpellouts, TurnsThreeOrMoreSpokenDigitsIntoADigitString)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        { "call five five five one two one two", "call 5551212" },
        { "zero oh seven", "007" },
        { "one, two, three", "123" },
        { "Nine Eight SEVEN", "987" },
        { "one two three hundred", "one two three hundred" },
        { "one two three four hundred", "123 four hundred" },
        { "one two three thousand", "one two three thousand" },
        { "five six", "five six" },
        { "someone two three four", "someone 234" },
        { "one two three\nfour five six", "123\n456" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScaffoldPasses::spokenDigitSequence(c.text), c.expected);
    }
}

} // namespace
} // namespace wordmere
