#include "Dictation/BindingFallbackNotice.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

TEST(BindingFallbackNoticeTest, NamesTheKeyTheRoleAndTheFallbackAsShown)
{
    struct Case {
        const char* role;
        const char* name;
        const char* fallback;
        const char* notice;
    };
    const Case cases[] = {
        { "Lock", "x", "space",
            "\u201cx\u201d isn't a key Tessary can bind on this keyboard layout \u2014 lock reset to "
            "space." },
        { "Push-to-talk", "x", "fn",
            "\u201cx\u201d isn't a key Tessary can bind on this keyboard layout \u2014 push-to-talk reset to "
            "Right "
            "Ctrl." },
        { "Push-to-talk", "  ctrl+a \n", "fn",
            "\u201cctrl+a\u201d isn't a key Tessary can bind on this keyboard layout \u2014 push-to-talk "
            "reset to "
            "Right Ctrl." },
        { "Lock", "", "space",
            "That key isn't a key Tessary can bind on this keyboard layout \u2014 lock reset to space." },
        { "Lock", " \t ", "space",
            "That key isn't a key Tessary can bind on this keyboard layout \u2014 lock reset to space." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bindingFallbackNotice(c.role, c.name, c.fallback), c.notice);
    }
}

} // namespace
} // namespace tessary
