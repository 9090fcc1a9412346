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

} // namespace
} // namespace tessary
