#include "Foundation/ManualClock.h"
#include "Theme/AnimatedValue.h"
#include "Theme/Animation.h"
#include "Theme/FrameTicker.h"
#include "Theme/Theme.h"
#include "support/MainLoop.h"

#include <QPointF>
#include <gtest/gtest.h>

#include <chrono>

namespace tessary {
namespace {

using namespace std::chrono_literals;

// Steps a value from 0 towards 1 on a manual clock and records where it stands every millisecond.
class AnimationRun : public ::testing::Test {
protected:
    struct Peak {
        double value = -1e9;
        double seconds = 0;
    };

    double at(double seconds)
    {
        moveTo(seconds);
        return value.value();
    }

    void moveTo(double seconds)
    {
        auto due = std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(seconds));
        clock.advance(due - (clock.now() - start));
    }

    Peak peakWithin(double seconds)
    {
        Peak peak;
        for (int ms = 0; ms <= seconds * 1000; ++ms) {
            double v = at(ms / 1000.0);
            if (v > peak.value) {
                peak = { v, ms / 1000.0 };
            }
        }
        return peak;
    }

    ManualClock clock;
    FrameTicker ticker { clock };
    Clock::TimePoint start = clock.now();
    AnimatedValue<double> value { ticker, 0.0 };
};

TEST_F(AnimationRun, PopOvershootsOnceToItsPeak)
{
    value.animateTo(1, Theme::pop());
    Peak peak = peakWithin(1.0);
    EXPECT_NEAR(peak.value, 1.0384, 5e-4);
    EXPECT_NEAR(peak.seconds, 0.216, 1.5e-3);
    EXPECT_NEAR(at(1.0), 1.0, 1e-3);
}

TEST_F(AnimationRun, PressOvershootsHarderAndSooner)
{
    value.animateTo(1, Theme::press());
    Peak peak = peakWithin(0.6);
    EXPECT_NEAR(peak.value, 1.0835, 5e-4);
    EXPECT_NEAR(peak.seconds, 0.115, 1.5e-3);
}

TEST_F(AnimationRun, PopDownIsCriticallyDampedAndNeverPassesItsTarget)
{
    value.animateTo(1, Theme::popDown());
    EXPECT_NEAR(at(0.1), 0.736, 1e-3);
    EXPECT_LE(peakWithin(2.0).value, 1.0);
    EXPECT_FALSE(value.isAnimating());
    EXPECT_EQ(value.value(), 1.0);
}

TEST_F(AnimationRun, HoverCurveAtHalfItsDuration)
{
    value.animateTo(1, Theme::hover());
    EXPECT_NEAR(at(0.08), 0.878, 1e-3);
    EXPECT_TRUE(value.isAnimating());
    EXPECT_EQ(at(0.16), 1.0);
    EXPECT_FALSE(value.isAnimating());
}

TEST_F(AnimationRun, BackCurveOvershootsAndEndsOnTarget)
{
    value.animateTo(1, Animation::timingCurve(0.34, 1.56, 0.64, 1, 0.18));
    Peak peak = peakWithin(0.18);
    EXPECT_NEAR(peak.value, 1.098, 2e-3);
    EXPECT_LT(peak.seconds, 0.18);
    EXPECT_EQ(at(0.18), 1.0);
}

TEST_F(AnimationRun, LinearAndPresetsPassTheirMiddles)
{
    struct Case {
        Animation animation;
        double half;
    };
    for (auto [animation, half] : { Case { Animation::linear(1), 0.5 }, Case { Animation::easeInOut(1), 0.5 },
             Case { Animation::easeIn(1), 0.3153 }, Case { Animation::easeOut(1), 0.6847 } }) {
        start = clock.now();
        value.set(0);
        value.animateTo(1, animation);
        EXPECT_NEAR(at(0.5), half, 1e-3);
        EXPECT_EQ(at(1.0), 1.0);
    }
}

TEST_F(AnimationRun, AutoreversingRepeatsRunBackAndForth)
{
    value.animateTo(1, Animation::linear(0.1).repeatCount(3, true));
    EXPECT_NEAR(at(0.05), 0.5, 1e-9);
    EXPECT_NEAR(at(0.125), 0.75, 1e-9);
    EXPECT_LT(value.velocity(), 0);
    EXPECT_NEAR(at(0.225), 0.25, 1e-9);
    EXPECT_TRUE(value.isAnimating());
    EXPECT_EQ(at(0.3), 1.0);
    EXPECT_FALSE(value.isAnimating());
}

TEST_F(AnimationRun, RepeatingForeverNeverFinishes)
{
    value.animateTo(1, Animation::linear(0.1).repeatForever(false));
    EXPECT_NEAR(at(100.04), 0.4, 1e-6);
    EXPECT_TRUE(value.isAnimating());
}

TEST_F(AnimationRun, RetargetingASpringKeepsValueAndVelocity)
{
    value.animateTo(1, Theme::pop());
    moveTo(0.1);
    double before = value.value();
    double velocityBefore = value.velocity();
    ASSERT_GT(velocityBefore, 1);
    value.animateTo(-2, Theme::press());
    EXPECT_DOUBLE_EQ(value.value(), before);
    EXPECT_NEAR(value.velocity(), velocityBefore, 1e-9);
    // One millisecond on, the value has moved by about velocity × 1 ms, not jumped.
    moveTo(0.101);
    EXPECT_NEAR(value.value(), before + velocityBefore * 0.001, 0.01);
    EXPECT_EQ(value.target(), -2);
    EXPECT_NEAR(at(2.0), -2, 1e-3);
}

TEST(AnimatedPoint, MovesEachCoordinateByTheSameSpring)
{
    ManualClock clock;
    FrameTicker ticker(clock);
    AnimatedValue<QPointF> point(ticker, QPointF(0, 10));
    point.animateTo(QPointF(10, 30), Theme::popDown());
    clock.advance(100ms);
    EXPECT_NEAR(point.value().x(), 7.36, 0.01);
    EXPECT_NEAR(point.value().y(), 10 + 20 * 0.736, 0.02);
}

TEST(FrameTickerRun, TicksAt60HertzOnlyWhileSomethingMoves)
{
    ManualClock clock;
    FrameTicker ticker(clock);
    int frames = 0;
    QObject::connect(&ticker, &FrameTicker::frame, [&] { ++frames; });
    EXPECT_FALSE(ticker.isRunning());

    AnimatedValue<double> value(ticker, 0.0);
    value.animateTo(1, Animation::linear(0.1));
    EXPECT_TRUE(ticker.isRunning());
    ASSERT_TRUE(clock.waitForSleepers(0));
    testing::drainMainLoop();
    int ticks = 0;
    while (ticker.isRunning() && ticks < 100) {
        ASSERT_EQ(clock.sleeperCount(), 1u);
        clock.advance(FrameTicker::interval);
        testing::drainMainLoop();
        ++ticks;
    }
    // 0.1 s is six frames and a bit; the frame after the end shows the final value and stops.
    EXPECT_EQ(ticks, 7);
    EXPECT_EQ(frames, 7);
    EXPECT_FALSE(ticker.isRunning());
    EXPECT_EQ(clock.sleeperCount(), 0u);

    clock.advance(1s);
    testing::drainMainLoop();
    EXPECT_EQ(frames, 7);
}

TEST(FrameTickerRun, AValueThatGoesAwayStopsTheFrames)
{
    ManualClock clock;
    FrameTicker ticker(clock);
    {
        AnimatedValue<double> value(ticker, 0.0);
        value.animateTo(1, Animation::linear(10).repeatForever(false));
        testing::drainMainLoop();
    }
    clock.advance(FrameTicker::interval);
    testing::drainMainLoop();
    EXPECT_FALSE(ticker.isRunning());
}

} // namespace
} // namespace tessary
