#include "Foundation/Strings.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

TEST(StringsTests, TrimmedRemovesUnicodeWhiteSpaceAndLineBreaksAtBothEnds)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        { "", "" },
        { "   ", "" },
        { "word", "word" },
        { "  two words \t", "two words" },
        { "\r\n line \n", "line" },
        { "\u00A0nbsp\u2003", "nbsp" },
        { "\u2028sep\u2029", "sep" },
        { "inner  \n  kept", "inner  \n  kept" },
        { " Grüße 👋 ", "Grüße 👋" },
        { "\xFF bad ", "\xFF bad" },
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(trimmed(input), expected) << "input: " << input;
    }
}

TEST(StringsTests, FirstCharactersCutsWholeUserPerceivedCharacters)
{
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467"; // one character, 18 bytes
    struct Case {
        std::string text;
        std::size_t count;
        std::string expected;
    };
    const std::vector<Case> cases = {
        { "", 3, "" },
        { "abc", 0, "" },
        { "abc", 2, "ab" },
        { "abc", 3, "abc" },
        { "abc", 10, "abc" },
        { "Gru\u0308\u00DFe", 3, "Gru\u0308" },
        { "\r\nx", 1, "\r\n" },
        { family + family + "z", 2, family + family },
        { "\U0001F1F8\U0001F1EA\U0001F1EB\U0001F1F7", 1, "\U0001F1F8\U0001F1EA" },
        { "a\xFF\xFE"
          "b",
            2, "a\xFF" },
        { "a\xFF\xFE"
          "b",
            4,
            "a\xFF\xFE"
            "b" },
    };
    for (const auto& [text, count, expected] : cases) {
        EXPECT_EQ(firstCharacters(text, count), expected) << "text: " << text << " count: " << count;
    }
}

TEST(StringsTests, FirstCharactersOfALongClusterTextKeepsEveryClusterWhole)
{
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    std::string text;
    for (int index = 0; index < 4'500; ++index) {
        text += family;
    }
    auto cut = firstCharacters(text, 4'000);
    EXPECT_EQ(cut.size(), 4'000 * family.size());
    EXPECT_EQ(text.substr(0, cut.size()), cut);
}

} // namespace
} // namespace tessary
