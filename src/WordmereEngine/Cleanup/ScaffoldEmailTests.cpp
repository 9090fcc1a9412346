#include "WordmereEngine/Cleanup/ScaffoldEmail.h"

#include <gtest/gtest.h>

#include <string>

namespace wordmere {
namespace {

TEST(ScaffoldEmail, LaysOutGreetingAndSignOffOfAnEmail)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        { "hey team, can we meet tomorrow, thanks", "hey team,\n\nCan we meet tomorrow.\n\nThanks" },
        { "  Hello Sam, the report is ready", "Hello Sam,\n\nThe report is ready" },
        { "DEAR O'Neil, welcome", "DEAR O'Neil,\n\nWelcome" },
        { "hey team,", "hey team," },
        { "hey team,   ", "hey team,   " },
        { "hi there you, all", "hi there you, all" },
        { "see you soon, best", "see you soon.\n\nBest" },
        { "done, Best, Anna", "done.\n\nBest, Anna" },
        { "done, cheers!", "done.\n\nCheers!" },
        { "done, thanks so much. \n", "done.\n\nThanks so much." },
        { "ok, thanks for the help", "ok, thanks for the help" },
        { "first\n\nsecond", "first\n\nSecond" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScaffoldPasses::emailLayout(c.text, "email"), c.expected);
    }
}

TEST(ScaffoldEmail, LeavesOtherModesAlone)
{
    const std::string text = "hey team, can we meet tomorrow, thanks";
    for (const char* mode : { "quickChat", "teamChat", "longForm", "codeTerminal", "aiPrompting", "Email" }) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(ScaffoldPasses::emailLayout(text, mode), text);
    }
}

} // namespace
} // namespace wordmere
