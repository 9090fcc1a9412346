#include "Audio/LevelEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tessary {
namespace {

LevelEnvelope meterEnvelope(float value)
{
    return LevelEnvelope { 0.05, 0.2, value };
}

struct Step {
    const char* label;
    float from;
    float target;
    double dt;
    float expected;

    friend void PrintTo(const Step& step, std::ostream* out) { *out << step.label; }
};

class LevelEnvelopeStep : public ::testing::TestWithParam<Step> { };

TEST_P(LevelEnvelopeStep, FollowsTheFormula)
{
    auto envelope = meterEnvelope(GetParam().from);
    auto value = envelope.apply(GetParam().target, GetParam().dt);
    EXPECT_NEAR(value, GetParam().expected, 1e-4);
    EXPECT_EQ(value, envelope.value);
}

INSTANTIATE_TEST_SUITE_P(Steps, LevelEnvelopeStep,
    ::testing::Values(Step { "riseOneTick", 0, 1, 1.0 / 60, 0.2835f },
        Step { "fallOneTick", 1, 0, 1.0 / 60, 1 - 0.0800f }, Step { "riseLongStep", 0, 1, 0.1, 0.8647f },
        Step { "fallLongStep", 1, 0, 0.1, 1 - 0.3935f },
        Step { "targetAboveOneIsOne", 0, 7, 1.0 / 60, 0.2835f },
        Step { "targetBelowZeroIsZero", 1, -3, 1.0 / 60, 1 - 0.0800f },
        Step { "notANumberIsZero", 1, std::numeric_limits<float>::quiet_NaN(), 1.0 / 60, 1 - 0.0800f },
        Step { "snapsToZeroBelowThreshold", 0.0005f, 0, 1.0 / 60, 0 }),
    [](const auto& info) { return std::string(info.param.label); });

TEST(LevelEnvelope, ZeroTimeConstantJumpsToTheTarget)
{
    LevelEnvelope envelope { 0, 0, 0.2f };
    EXPECT_EQ(envelope.apply(0.9f, 1.0 / 60), 0.9f);
    EXPECT_EQ(envelope.apply(0.3f, 1.0 / 60), 0.3f);
}

TEST(LevelEnvelope, FallingLevelReachesExactlyZero)
{
    auto envelope = meterEnvelope(1);
    int ticks = 0;
    while (envelope.apply(0, 1.0 / 60) > 0) {
        ASSERT_LT(++ticks, 1000) << "decays forever";
    }
    EXPECT_EQ(envelope.value, 0.0f);
    // Just above the threshold the value still decays normally.
    EXPECT_GT(meterEnvelope(0.0006f).apply(0.0006f, 1.0 / 60), 0.0f);
}

} // namespace
} // namespace tessary
