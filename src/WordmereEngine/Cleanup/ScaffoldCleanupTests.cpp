#include "WordmereEngine/Cleanup/ScaffoldCleanup.h"

#include <gtest/gtest.h>

#include <string>

namespace wordmere {
namespace {

TEST(ScaffoldCleanup, RepairsZerosScalesListDashesAndDoubledNames)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        { "3 oh 5", "305" },
        { "1 o 2 oh 3", "10203" },
        { "1 o 2 o 3 o 4", "1020304" },
        { "3 Oh 5", "3 Oh 5" },
        { "5 hundred", "500" },
        { "12 thousand", "12000" },
        { "999 thousand", "999000" },
        { "123 hundred", "123 hundred" },
        { "5 Hundred", "5 Hundred" },
        { "\u0665 hundred", "\u0665 hundred" },
        { "Paris Paris", "Paris" },
        { "the the", "the the" },
        { "- buy milk", "buy milk" },
        { "  - buy milk", "buy milk" },
        { "- eggs\n- milk", "- eggs\n- milk" },
        { "note\n- eggs", "note\n- eggs" },
        { "a - b", "a - b" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScaffoldPasses::cleanup(c.text), c.expected);
        EXPECT_EQ(ScaffoldPasses::cleanup(c.text, "en"), c.expected);
    }
}

// The spoken zero and the scale words are English: Spanish «5 o 6» is «5 or 6».
TEST(ScaffoldCleanup, ReadsTheEnglishZeroAndScaleWordsOnlyInEnglish)
{
    struct Case {
        std::string lang;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        { "es", "5 o 6", "5 o 6" },
        { "es", "20 o 30 personas", "20 o 30 personas" },
        { "pt", "2 ou 3", "2 ou 3" },
        { "de", "5 hundred", "5 hundred" },
        { "fr", "12 thousand", "12 thousand" },
        { "sv", "Paris Paris", "Paris" },
        { "de", "- Milch kaufen", "Milch kaufen" },
        { "", "3 oh 5", "3 oh 5" },
        { "en", "5 o 6", "506" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang + ": " + c.text);
        EXPECT_EQ(ScaffoldPasses::cleanup(c.text, c.lang), c.expected);
    }
}

} // namespace
} // namespace wordmere
