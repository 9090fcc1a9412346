#include "Pages/StyleRailGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tessary {
namespace {

// Four stops on a usable width of 300: boundaries at 50, 150 and 250 past the first stop's centre (13).
constexpr StyleRailGeometry fourStopRail { 4, 26, 326 };

TEST(StyleRailGeometryTest, RailNarrowerThanTheKnobKeepsEveryStopNearHalfAKnob)
{
    for (double width : { 0.0, 10.0, 25.0, -40.0 }) {
        StyleRailGeometry rail { 4, 26, width };
        EXPECT_EQ(rail.usable(), 1);
        for (int stop = 0; stop < rail.stops(); ++stop) {
            EXPECT_LE(std::abs(rail.stopX(stop) - 13), 1) << "width " << width << " stop " << stop;
        }
    }
}

TEST(StyleRailGeometryTest, StopsSpreadEvenlyOverTheUsableWidth)
{
    EXPECT_DOUBLE_EQ(fourStopRail.usable(), 300);
    EXPECT_DOUBLE_EQ(fourStopRail.stopX(0), 13);
    EXPECT_DOUBLE_EQ(fourStopRail.stopX(1), 113);
    EXPECT_DOUBLE_EQ(fourStopRail.stopX(3), 313);
    EXPECT_EQ((StyleRailGeometry { 1, 26, 326 }.stops()), 2);
    EXPECT_DOUBLE_EQ((StyleRailGeometry { 1, 26, 326 }.stopX(1)), 313);
}

TEST(StyleRailGeometryTest, PointerPicksTheNearestStopAndBoundariesTakeTheHigherOne)
{
    struct Case {
        double x;
        int stop;
        double fraction;
    };
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        { 13, 0, 0 },
        { 62.9, 0, 49.9 / 300 },
        { 63, 1, 50.0 / 300 }, // exactly 1/6
        { 162.9, 1, 149.9 / 300 },
        { 163, 2, 0.5 }, // exactly 1/2
        { 262.9, 2, 249.9 / 300 },
        { 263, 3, 250.0 / 300 }, // exactly 5/6
        { 313, 3, 1 },
        { -500, 0, 0 }, // past the leading end
        { 5000, 3, 1 }, // past the trailing end
        { nan, 0, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fourStopRail.stopAtX(c.x), c.stop) << "x " << c.x;
        EXPECT_NEAR(fourStopRail.fractionAt(c.x), c.fraction, 1e-12) << "x " << c.x;
    }
}

TEST(StyleRailGeometryTest, KnobFollowsTheDragElseTheCommittedStop)
{
    EXPECT_DOUBLE_EQ(fourStopRail.knobX(std::nullopt, 2), 213);
    EXPECT_DOUBLE_EQ(fourStopRail.knobX(0.25, 2), 88);
}

TEST(StyleRailGeometryTest, OnlyTheDotUnderTheKnobIsHidden)
{
    // The knob between stops 1 and 2, nearer 1 but more than half a knob from both.
    double between = fourStopRail.knobX(0.5, 0);
    for (int stop = 0; stop < 4; ++stop) {
        EXPECT_FALSE(fourStopRail.dotHidden(stop, between)) << stop;
    }
    EXPECT_TRUE(fourStopRail.dotHidden(1, 113 + 12.9));
    EXPECT_FALSE(fourStopRail.dotHidden(1, 113 + 13));
    EXPECT_FALSE(fourStopRail.dotHidden(2, 113 + 12.9));
}

} // namespace
} // namespace tessary
