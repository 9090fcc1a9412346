#include "Audio/LevelEnvelope.h"
#include "Audio/SimulatedLevelProvider.h"
#include "Foundation/ManualClock.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <random>

namespace tessary {
namespace {

using namespace std::chrono_literals;

struct SpeechCase {
    const char* name;
    double t;
    float noise;
    float expected;

    friend void PrintTo(const SpeechCase& c, std::ostream* out) { *out << c.name; }
};

class SimulatedSpeechTarget : public ::testing::TestWithParam<SpeechCase> { };

TEST_P(SimulatedSpeechTarget, FollowsBreathGateAndFlutter)
{
    const auto& c = GetParam();
    EXPECT_NEAR(SimulatedLevelProvider::speechTarget(c.t, c.noise), c.expected, 1e-5);
}

// t = 0: breath 0.5 (gate open), flutter 0.55. The breath's trough at 3π/3.4 s closes the gate.
INSTANTIATE_TEST_SUITE_P(Moments, SimulatedSpeechTarget,
    ::testing::Values(SpeechCase { "start", 0, 0, 0.275f }, SpeechCase { "startWithNoise", 0, 0.12f, 0.395f },
        SpeechCase { "troughIsSilent", 3 * std::numbers::pi / 3.4, 0, 0 },
        SpeechCase { "troughNoiseBelowZeroClamps", 3 * std::numbers::pi / 3.4, -0.12f, 0 },
        SpeechCase { "troughNoiseAboveZero", 3 * std::numbers::pi / 3.4, 0.05f, 0.05f },
        // breath 0.25 at sin(1.7t) = -0.5: the gate lets 6 % through
        SpeechCase { "closedGate", 7 * std::numbers::pi / 6 / 1.7, 0,
            float(0.06 * 0.25 * (0.45 * std::abs(std::sin(7.3 * 7 * std::numbers::pi / 6 / 1.7)) + 0.55)) }),
    [](const auto& info) { return std::string(info.param.name); });

class SimulatedLevelProviderTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t seed = 42;

    ~SimulatedLevelProviderTest() override
    {
        source.stop();
        testing::drainMainLoop();
    }

    void startSource()
    {
        source.start();
        testing::drainMainLoop();
        testing::pumpUntil([&] { return clock.sleeperCount() == 1; });
    }

    void tick(Clock::Duration step = std::chrono::nanoseconds(16'666'667))
    {
        clock.advance(step);
        testing::pumpUntil([&] { return clock.sleeperCount() == 1; });
        testing::drainMainLoop();
    }

    ManualClock clock;
    SimulatedLevelProvider source { clock, seed };
};

TEST_F(SimulatedLevelProviderTest, StoppedAtRestUntilStarted)
{
    EXPECT_EQ(source.level(), 0.0f);
    EXPECT_FALSE(source.isRunning());
    clock.advance(1s);
    testing::drainMainLoop();
    EXPECT_EQ(source.level(), 0.0f);
}

TEST_F(SimulatedLevelProviderTest, AStallAdvancesSimulatedTimeByATenthOfASecond)
{
    startSource();
    tick(500ms);
    EXPECT_DOUBLE_EQ(source.simulatedTime(), 0.1);
    // The same seed gives the same noise, so the step can be reproduced.
    std::mt19937 noise(seed);
    std::uniform_real_distribution<float> range(-0.12f, std::nextafter(0.12f, 1.0f));
    LevelEnvelope envelope { 0.05, 0.2, 0 };
    float expected = envelope.apply(SimulatedLevelProvider::speechTarget(0.1, range(noise)), 0.1);
    EXPECT_FLOAT_EQ(source.level(), expected);
    tick();
    EXPECT_NEAR(source.simulatedTime(), 0.1 + 1.0 / 60, 1e-9);
}

TEST_F(SimulatedLevelProviderTest, SilenceDecaysToExactlyZero)
{
    startSource();
    for (int i = 0; i < 30; ++i) {
        tick();
    }
    ASSERT_GT(source.level(), 0.0f);
    source.setSpeaking(false);
    float before = source.level();
    tick();
    EXPECT_NEAR(source.level(), before * std::exp(-1.0 / 60 / 0.2), 1e-4) << "the 0.2 s decay";
    int ticks = 0;
    while (source.level() != 0.0f) {
        tick();
        ASSERT_LT(++ticks, 300) << "the level approaches 0 forever";
    }
    tick();
    EXPECT_EQ(source.level(), 0.0f);
}

TEST_F(SimulatedLevelProviderTest, StopReturnsToZeroAtOnceAndStartBeginsAgain)
{
    startSource();
    for (int i = 0; i < 10; ++i) {
        tick();
    }
    std::vector<float> published;
    QObject receiver;
    QObject::connect(&source, &AudioLevelProvider::levelChanged, &receiver,
        [&](float level) { published.push_back(level); });
    source.stop();
    EXPECT_EQ(source.level(), 0.0f);
    EXPECT_EQ(published, std::vector<float> { 0 });
    EXPECT_FALSE(source.isRunning());
    clock.advance(1s);
    testing::drainMainLoop();
    EXPECT_EQ(source.level(), 0.0f) << "a stopped source does not tick";

    startSource();
    EXPECT_EQ(source.simulatedTime(), 0);
    tick();
    EXPECT_NEAR(source.simulatedTime(), 1.0 / 60, 1e-9) << "one ticker, restarted from rest";
}

} // namespace
} // namespace tessary
