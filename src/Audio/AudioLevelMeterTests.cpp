#include "Audio/AudioLevelMeter.h"
#include "Foundation/ManualClock.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;

struct Loudness {
    const char* label;
    std::vector<float> samples;
    float floorDB;
    float ceilDB;
    float expected;

    friend void PrintTo(const Loudness& loudness, std::ostream* out) { *out << loudness.label; }
};

std::vector<float> constant(float value, std::size_t count = 160)
{
    return std::vector<float>(count, value);
}

class AudioLevelMeterLoudness : public ::testing::TestWithParam<Loudness> { };

TEST_P(AudioLevelMeterLoudness, MapsDecibelsBetweenFloorAndCeiling)
{
    const auto& p = GetParam();
    EXPECT_NEAR(AudioLevelMeter::normalizedLevel(p.samples, p.floorDB, p.ceilDB), p.expected, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Levels, AudioLevelMeterLoudness,
    ::testing::Values(Loudness { "empty", {}, -54, -22, 0 }, Loudness { "silence", constant(0), -54, -22, 0 },
        Loudness { "halfway", constant(std::pow(10.0f, -38.0f / 20)), -54, -22, 0.5f },
        Loudness { "atCeiling", constant(std::pow(10.0f, -22.0f / 20)), -54, -22, 1 },
        Loudness { "fullScale", constant(-1), -54, -22, 1 },
        Loudness { "belowFloor", constant(0.0019f), -54, -22, 0 },
        Loudness { "noRange", constant(0.5f), -22, -22, 0 },
        Loudness { "invertedRange", constant(0.5f), -22, -54, 0 },
        Loudness { "alternatingSigns", { 0.012589f, -0.012589f, 0.012589f, -0.012589f }, -54, -22, 0.5f }),
    [](const auto& info) { return std::string(info.param.label); });

// A meter ticking on a manual clock: each advance wakes the ticker, which runs on the main loop.
class AudioLevelMeterTest : public ::testing::Test {
protected:
    AudioLevelMeterTest()
    {
        QObject::connect(
            &meter, &AudioLevelProvider::levelChanged, [this](float level) { published.push_back(level); });
    }

    // The ticker's cancellation runs on the main loop and reaches the clock: let it finish first.
    ~AudioLevelMeterTest() override
    {
        meter.stop();
        testing::drainMainLoop();
    }

    // Starts the meter and waits until its one ticker sleeps (a replaced ticker leaves first).
    void startMeter()
    {
        meter.start();
        testing::drainMainLoop();
        testing::pumpUntil([&] { return clock.sleeperCount() == 1; });
        published.clear();
    }

    // Advances the clock by `step` and lets the ticker tick once.
    void tick(Clock::Duration step = std::chrono::nanoseconds(16'666'667))
    {
        clock.advance(step);
        testing::pumpUntil([&] { return clock.sleeperCount() == 1; });
        testing::drainMainLoop();
    }

    ManualClock clock;
    AudioLevelMeter meter { clock };
    std::vector<float> published;
};

TEST_F(AudioLevelMeterTest, OneTickAtFullTargetGivesTheAttackStep)
{
    startMeter();
    meter.receiveLevel(1);
    tick();
    EXPECT_NEAR(meter.level(), 0.2835f, 1e-4);
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published.front(), meter.level());
    meter.stop();
}

TEST_F(AudioLevelMeterTest, FallingLevelSettlesAtZeroAndThenPublishesNothing)
{
    startMeter();
    meter.receiveLevel(1);
    for (int i = 0; i < 30; ++i) {
        tick();
    }
    meter.receiveLevel(0);
    int ticks = 0;
    while (meter.level() > 0) {
        tick();
        ASSERT_LT(++ticks, 1000);
    }
    published.clear();
    for (int i = 0; i < 5; ++i) {
        tick();
    }
    EXPECT_TRUE(published.empty());
    meter.stop();
}

TEST_F(AudioLevelMeterTest, AStallMovesTheLevelAtMostOneTenthOfASecondsStep)
{
    startMeter();
    meter.receiveLevel(1);
    tick(5s);
    EXPECT_NEAR(meter.level(), 0.8647f, 1e-4);
    meter.stop();
}

TEST_F(AudioLevelMeterTest, StopAlwaysPublishesZero)
{
    meter.stop();
    EXPECT_EQ(published, std::vector<float> { 0 });
    startMeter();
    meter.receiveLevel(1);
    tick();
    meter.stop();
    EXPECT_EQ(meter.level(), 0.0f);
    EXPECT_EQ(published.back(), 0.0f);
    EXPECT_FALSE(meter.isRunning());
    clock.advance(1s);
    testing::drainMainLoop();
    EXPECT_EQ(meter.level(), 0.0f) << "a stopped meter does not tick";
}

TEST_F(AudioLevelMeterTest, StartBeginsFromZeroWhateverTheLastTakeLeft)
{
    meter.receiveLevel(1);
    startMeter();
    tick();
    EXPECT_EQ(meter.level(), 0.0f) << "the raw target left before start was cleared";
    meter.receiveLevel(1);
    tick();
    startMeter();
    EXPECT_EQ(meter.level(), 0.0f);
    tick();
    EXPECT_EQ(meter.level(), 0.0f);
    meter.stop();
}

TEST_F(AudioLevelMeterTest, RestartLeavesOneTicker)
{
    startMeter();
    startMeter();
    meter.receiveLevel(1);
    tick();
    EXPECT_NEAR(meter.level(), 0.2835f, 1e-4) << "two tickers would have stepped twice";
    meter.stop();
}

} // namespace
} // namespace tessary
