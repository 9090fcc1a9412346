#include "WordmereEngine/Cleanup/ScaffoldTimes.h"

#include <gtest/gtest.h>

#include <string>

namespace wordmere {
namespace {

TEST(ScaffoldTimes, WritesClockHoursAsDigitsWhereTheyAreTimes)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        { "call me at nine pm", "call me at 9 pm" },
        { "see you at five.", "see you at 5." },
        { "meet At three tomorrow", "meet At 3 tomorrow" },
        { "around eight o'clock", "around 8 o'clock" },
        { "wake at Seven a.m.", "wake at 7 a.m." },
        { "six oclock", "6 oclock" },
        { "done by  six", "done by 6" },
        { "until seven\nthen home", "until 7\nthen home" },
        { "(till four) then", "(till 4) then" },
        { "at five sharp", "at 5 sharp" },
        { "at five people", "at five people" },
        { "at one", "at one" },
        { "at ten pm", "at ten pm" },
        { "five apples", "five apples" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScaffoldPasses::digitizeTimes(c.text), c.expected);
    }
}

} // namespace
} // namespace wordmere
