#include "WordmereEngine/Cleanup/ScaffoldDashes.h"

#include <gtest/gtest.h>

#include <string>

namespace wordmere {
namespace {

TEST(ScaffoldDashes, TurnsClauseDashesIntoCommasAndKeepsNumberRanges)
{
    struct Case {
        std::string text;
        std::string mode;
        std::string expected;
    };
    const Case cases[] = {
        { "well\u2014actually", "email", "well, actually" },
        { "well \u2013 actually", "email", "well, actually" },
        { "well\u2013actually", "email", "well, actually" },
        { "Yes, \u2014 no", "teamChat", "Yes, no" },
        { "pages 10\u201320", "longForm", "pages 10\u201320" },
        { "10 \u2013 20", "longForm", "10, 20" },
        { "10\u2013 20", "longForm", "10, 20" },
        { "10\u2014 20 and 10\u201420", "longForm", "10, 20 and 10, 20" },
        { "page 10\u2013x", "longForm", "page 10, x" },
        { "a -- b", "quickChat", "a, b" },
        { "a -- b", "codeTerminal", "a -- b" },
        { "a \u2014 b", "codeTerminal", "a, b" },
        { "x--y", "quickChat", "x--y" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.mode);
        EXPECT_EQ(ScaffoldPasses::stripEmDashes(c.text, c.mode), c.expected);
    }
}

} // namespace
} // namespace wordmere
