#include "WordmereEngine/Cleanup/SpokenCommandPass.h"

#include <gtest/gtest.h>

#include <string>

namespace wordmere {
namespace {

TEST(SpokenCommandPass, ReplacesCommandsBetweenPunctuationOnly)
{
    struct Case {
        std::string input;
        std::string expected;
    };
    const Case cases[] = {
        { "Dear team, new paragraph. Thanks for coming", "Dear team,\n\nThanks for coming" },
        { "Is it done, question mark", "Is it done?" },
        { "Is it done, question mark. Yes", "Is it done? Yes" },
        { "We met, comma, then left", "We met, then left" },
        { "Hello, New Line, world", "Hello,\nworld" },
        { "Stop. EXCLAMATION POINT", "Stop!" },
        { "Wait, full stop. Go on, semicolon, then, colon. list", "Wait. Go on; then: list" },
        { "Items, new line\tfirst", "Items, new line\tfirst" },
        { "Items, new line,\tfirst", "Items,\nfirst" },
        { "One, new line.\nTwo", "One,\n\nTwo" },
        { "Hi, new  paragraph. There", "Hi, new  paragraph. There" },
        { "I said hello period", "I said hello period" },
        { "Great, new line is here", "Great, new line is here" },
        { "Thanks, new line.", "Thanks," },
        { "  Thanks, new paragraph.  ", "Thanks," },
        { "Some commas, commas, here", "Some commas, commas, here" },
        { "It was, periodic.", "It was, periodic." },
        { "Café, comma, olé", "Café, olé" },
        { "Done, period", "Done." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(SpokenCommandPass::apply(c.input), c.expected);
    }
}

TEST(SpokenCommandPass, ReturnsATextWithoutCommandsByteForByte)
{
    const std::string texts[] = { "  plain text, no commands here.\n\n", "", " \t ",
        "period, comma and colon", "\xff invalid UTF-8 stays as it was \xfe" };
    for (const std::string& text : texts) {
        EXPECT_EQ(SpokenCommandPass::apply(text), text);
    }
}

TEST(SpokenCommandPass, KeepsTheCommandsAfterTheSixtyFourth)
{
    std::string text = "start";
    for (int i = 0; i < 64; ++i) {
        text += ", comma";
    }
    text += ", period, comma";
    EXPECT_EQ(SpokenCommandPass::apply(text), "start, period, comma");

    std::string withinLimit = "start";
    for (int i = 0; i < 63; ++i) {
        withinLimit += ", comma";
    }
    withinLimit += ", period";
    EXPECT_EQ(SpokenCommandPass::apply(withinLimit), "start.");
}

} // namespace
} // namespace wordmere
