#include "Foundation/ManualClock.h"
#include "Pill/EqualizerLevelEasing.h"
#include "Pill/LiveEqualizer.h"
#include "Theme/FrameTicker.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tessary {

namespace {

using namespace std::chrono_literals;

class EqualizerLevelEasingTest : public ::testing::Test {
protected:
    ~EqualizerLevelEasingTest() override { testing::drainMainLoop(); }

    double drawn(int bar, float level) const
    {
        return LiveEqualizer::height(bar, seconds, level, reduceMotion) + easing.offsets()[std::size_t(bar)];
    }

    ManualClock clock;
    FrameTicker ticker { clock };
    EqualizerLevelEasing easing { ticker };
    double seconds = 12.5;
    bool reduceMotion = true;
};

} // namespace

TEST_F(EqualizerLevelEasingTest, ANewLevelEasesOutOverSixHundredthsOfASecond)
{
    easing.levelChanged(0, 1, seconds, reduceMotion);
    EXPECT_TRUE(easing.isAnimating());
    for (int bar = 0; bar < 7; ++bar) {
        EXPECT_NEAR(drawn(bar, 1), 2, 1e-9) << bar;
    }
    clock.advance(30ms);
    // An ease-out has covered more than half of the way at half of the time.
    double half = drawn(3, 1);
    EXPECT_GT(half, 2 + 14 * 0.5);
    EXPECT_LT(half, 16);
    clock.advance(30ms);
    EXPECT_FALSE(easing.isAnimating());
    for (int bar = 0; bar < 7; ++bar) {
        EXPECT_DOUBLE_EQ(easing.offsets()[std::size_t(bar)], 0) << bar;
    }
}

TEST_F(EqualizerLevelEasingTest, AChangeDuringAnEaseStartsFromTheBarsAsDrawn)
{
    for (bool reduce : { true, false }) {
        reduceMotion = reduce;
        easing.reset();
        easing.levelChanged(0, 1, seconds, reduceMotion);
        clock.advance(20ms);
        seconds += 0.02;
        double before = drawn(2, 1);
        easing.levelChanged(1, 0.25F, seconds, reduceMotion);
        EXPECT_NEAR(drawn(2, 0.25F), before, 1e-9) << reduce;
        clock.advance(60ms);
        EXPECT_DOUBLE_EQ(easing.offsets()[2], 0) << reduce;
    }
}

TEST_F(EqualizerLevelEasingTest, ResetStandsAtTheLevelAtOnce)
{
    easing.levelChanged(0, 1, seconds, reduceMotion);
    easing.reset();
    EXPECT_FALSE(easing.isAnimating());
    EXPECT_NEAR(drawn(3, 1), 16, 1e-12);
}

} // namespace tessary
