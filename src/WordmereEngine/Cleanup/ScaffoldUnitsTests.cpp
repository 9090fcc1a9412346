#include "WordmereEngine/Cleanup/ScaffoldUnits.h"

#include <gtest/gtest.h>

#include <string>

namespace wordmere {
namespace {

TEST(ScaffoldUnits, WritesStoragePercentagesAndTemperaturesWithSymbols)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        { "five gigs", "5 GB" },
        { "2.5 gigabytes", "2.5 GB" },
        { "1 Gigabyte", "1 GB" },
        { "three megabytes", "3 MB" },
        { "40 percent", "40%" },
        { "nine degrees celsius", "9\u00b0C" },
        { "70 Degrees Fahrenheit", "70\u00b0F" },
        { "five gb", "5 gb" },
        { "two MB left", "2 MB left" },
        { "five dollars", "5 dollars" },
        { "Four euros", "4 euros" },
        { "five degrees", "five degrees" },
        { "five people", "five people" },
        { "v2 percentile", "v2 percentile" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScaffoldPasses::unitsNormalize(c.text), c.expected);
    }
}

} // namespace
} // namespace wordmere
