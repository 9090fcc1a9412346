#include "Insertion/BoundarySpacing.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

struct SpacingCase {
    const char* name;
    std::string text;
    std::string previous;
    std::int64_t location;
    std::int64_t length;
    std::string expected;
};

class BoundarySpacingTest : public ::testing::TestWithParam<SpacingCase> { };

TEST_P(BoundarySpacingTest, AddsTheSpacesTheCaretNeeds)
{
    const SpacingCase& c = GetParam();
    EXPECT_EQ(BoundarySpacing::boundaryAdjustedText(c.text, c.previous, c.location, c.length), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Carets, BoundarySpacingTest,
    ::testing::Values(SpacingCase { "atTheEndAfterALetter", "there", "hello", 5, 0, " there" },
        SpacingCase { "letterBetweenLetters", "b", "ac", 1, 0, " b " },
        SpacingCase { "beforeASpace", "big", "a world", 1, 0, " big" },
        SpacingCase { "afterAnOpeningParenthesis", "note", "(", 1, 0, "note" },
        SpacingCase { "beforeAFullStop", "done", "all .", 4, 0, "done" },
        SpacingCase { "selectionOfOne", "b", "ac", 1, 1, "b" },
        SpacingCase { "emptyText", "", "ac", 1, 0, "" },
        SpacingCase { "atTheStart", "Hello", "world", 0, 0, "Hello " },
        SpacingCase { "emptyField", "Hello", "", 0, 0, "Hello" },
        SpacingCase { "locationPastTheEnd", "x", "ab", 3, 0, "x" },
        SpacingCase { "negativeLocation", "x", "ab", -1, 0, "x" },
        SpacingCase { "afterAnEmoji", "wow", "nice 😀", 7, 0, " wow" },
        SpacingCase { "emojiBeforeALetter", "😀", "ab", 1, 0, " 😀 " },
        SpacingCase { "afterALineBreak", "next", "line\n", 5, 0, "next" },
        SpacingCase { "beforeATypographicApostrophe", "don", "\u2019t", 0, 0, "don" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NeedsSpaceTest, NeverTreatsHalfASurrogatePairAsWhiteSpace)
{
    EXPECT_TRUE(BoundarySpacing::needsSpace(u'a', u'\xD83D'));
    EXPECT_TRUE(BoundarySpacing::needsSpace(u'\xDE00', u'a'));
    EXPECT_FALSE(BoundarySpacing::needsSpace(u'a', u'\u00A0'));
    EXPECT_FALSE(BoundarySpacing::needsSpace(u'\u2028', u'a'));
    EXPECT_FALSE(BoundarySpacing::needsSpace(u'\u201C', u'a'));
    EXPECT_FALSE(BoundarySpacing::needsSpace(u'a', u'\u201D'));
    EXPECT_TRUE(BoundarySpacing::needsSpace(u')', u'('));
}

} // namespace
} // namespace tessary
