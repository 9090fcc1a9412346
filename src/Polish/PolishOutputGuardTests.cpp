#include "Polish/PolishOutputGuard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessary {
namespace {

using PolishOutputGuard::contentWordCount;
using PolishOutputGuard::outputIsStructurallyDamaged;
using PolishOutputGuard::words;

// `count` distinct words w1 w2 … joined by blanks.
std::string distinctWords(int count, int from = 1)
{
    std::string text;
    for (int i = from; i < from + count; ++i) {
        text += (text.empty() ? "w" : " w") + std::to_string(i);
    }
    return text;
}

long contentOf(const std::string& text)
{
    return contentWordCount(words(text));
}

struct GuardCase {
    const char* name;
    std::string raw;
    std::string polished;
    bool damaged;
};

TEST(PolishOutputGuard, LostContentAndRunOnRules)
{
    const std::string twenty = distinctWords(20);
    const std::vector<GuardCase> cases {
        { "20 content words into 6", twenty, distinctWords(6), true },
        { "into 10 ending in a full stop", twenty, distinctWords(10) + ".", false },
        { "the same 10 without", twenty, distinctWords(10), true },
        { "into 12 without end punctuation", twenty, distinctWords(12), false },
        { "into 7, the hard floor, needs an end", twenty, distinctWords(7), true },
        { "into 11 ending with an exclamation mark", twenty, distinctWords(11) + "!", false },
        { "into 6 ending in a full stop is below the hard floor", twenty, distinctWords(6) + ".", true },
        { "into 7 ending in a full stop", twenty, distinctWords(7) + ".", false },
        { "21 content words: the hard floor rounds up to 8", distinctWords(21), distinctWords(7) + ".",
            true },
        { "21 content words into 8 with an end", distinctWords(21), distinctWords(8) + ".", false },
        { "21 content words: the soft floor rounds up to 13", distinctWords(21), distinctWords(12), true },
        { "40 content words into 13 with an end", distinctWords(40), distinctWords(13) + ".", true },
        { "40 content words into 14 with an end", distinctWords(40), distinctWords(14) + ".", false },
        { "40 content words into 23", distinctWords(40), distinctWords(23), true },
        { "40 content words into 24", distinctWords(40), distinctWords(24), false },
        { "run-on of 41 against 20", std::string(20, 'a') + " b", "x " + std::string(41, 'c'), true },
        { "run-on of 40 against 20", std::string(20, 'a') + " b", "x " + std::string(40, 'c'), false },
        { "31 against 10 is below 32", std::string(10, 'a'), std::string(31, 'c'), false },
        { "32 against 10", std::string(10, 'a'), std::string(32, 'c'), true },
        { "seven raw words, one polished", distinctWords(7), "w1", false },
        { "seven raw words, nothing polished", distinctWords(7), "", false },
        { "eight content words, nothing polished", distinctWords(8), "", true },
        { "eight content words into 3 with an end", distinctWords(8), "w1 w2 w3.", false },
        { "eight content words into 2", distinctWords(8), "w1 w2.", true },
        { "ten raw words, five content", "um w1 you know w2 w2 like w3 w4 w5", "w1", false },
        { "an empty raw text", "", std::string(40, 'c'), true },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outputIsStructurallyDamaged(c.raw, c.polished), c.damaged) << c.name;
    }
}

TEST(PolishOutputGuard, RunOnLengthsCountCharactersNotBytes)
{
    // 20 characters of two bytes each, then one of 40 characters with combining accents (80 code points).
    std::string raw;
    for (int i = 0; i < 20; ++i) {
        raw += "\u00e9";
    }
    std::string polished;
    for (int i = 0; i < 40; ++i) {
        polished += "e\u0301";
    }
    EXPECT_FALSE(outputIsStructurallyDamaged(raw, polished));
    EXPECT_TRUE(outputIsStructurallyDamaged(raw, polished + "e"));
}

TEST(PolishOutputGuard, FinishedSentenceEndsAfterTrailingBlanks)
{
    const std::string raw = distinctWords(20);
    const std::string ten = distinctWords(10);
    const std::vector<std::pair<std::string, bool>> ends {
        { ")  \n", false },
        { "\u2026 \n", false },
        { "\" \t\n", false },
        { "' \u2028", false },
        { "?\u3000", false },
        { "\u201d \n", true },
        { ",\n", true },
        { " \n", true },
    };
    for (const auto& [end, damaged] : ends) {
        EXPECT_EQ(outputIsStructurallyDamaged(raw, ten + end), damaged) << ten + end;
    }
}

TEST(PolishOutputGuard, WordsSplitAtEveryWhiteSpace)
{
    EXPECT_EQ(words("  one\ttwo\n\nthree\u00a0four\u2003five  "),
        (std::vector<std::string_view> { "one", "two", "three", "four", "five" }));
    EXPECT_TRUE(words(" \n\t ").empty());
}

TEST(PolishOutputGuard, ContentWords)
{
    const std::vector<std::pair<std::string, long>> cases {
        { "I I I think think", 2 },
        { "the um the", 1 },
        { "Well, um, you know, it works", 3 },
        { "kind of works", 1 },
        { "UM Like BASICALLY sure", 1 },
        { "you know", 0 },
        { "you", 1 },
        { "-- ... !!", 0 },
        { "Hello, hello. HELLO!", 1 },
        { "don't don't", 1 },
        { "'quoted' quoted", 2 },
        { "I mean, i mean it", 1 },
    };
    for (const auto& [text, count] : cases) {
        EXPECT_EQ(contentOf(text), count) << text;
    }
}

TEST(PolishOutputGuard, ApostrophesStayAndTheTwoKindsDiffer)
{
    EXPECT_EQ(contentOf("don't don\u2019t"), 2);
    EXPECT_EQ(contentOf("don\u2019t don\u2019t"), 1);
    // A trailing comma goes; the apostrophe inside stays, so "it's," repeats "it's".
    EXPECT_EQ(contentOf("it's, it's"), 1);
    EXPECT_EQ(contentOf("its it's"), 2);
}

TEST(PolishOutputGuard, LowerCasingIsLocaleIndependent)
{
    // Root-locale lower-casing: the dotted capital I lower-cases to i followed by a combining dot, not to i.
    EXPECT_EQ(contentOf("\u0130 i"), 2);
    EXPECT_EQ(contentOf("\u00c9t\u00c9 \u00e9t\u00e9"), 1);
}

} // namespace
} // namespace tessary
