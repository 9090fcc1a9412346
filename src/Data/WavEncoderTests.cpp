#include "Data/LittleEndianBytes.h"
#include "Data/WavEncoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace tessary {
namespace {

using testing::u16At;
using testing::u32At;

struct Conversion {
    float sample;
    std::int16_t value;
};

class WavEncoderValueTest : public ::testing::TestWithParam<Conversion> { };

TEST_P(WavEncoderValueTest, ScalesClampsAndTruncates)
{
    EXPECT_EQ(WavEncoder::pcmValue(GetParam().sample), GetParam().value) << GetParam().sample;
}

INSTANTIATE_TEST_SUITE_P(Samples, WavEncoderValueTest,
    ::testing::Values(Conversion { 0.0F, 0 }, Conversion { 1.0F, 32767 }, Conversion { 1.5F, 32767 },
        Conversion { -1.0F, -32767 }, Conversion { -2.0F, -32767 }, Conversion { 0.5F, 16383 },
        Conversion { -0.5F, -16383 }, Conversion { 0.99999994F, 32766 },
        Conversion { std::numeric_limits<float>::quiet_NaN(), 32767 },
        Conversion { std::numeric_limits<float>::infinity(), 32767 },
        Conversion { -std::numeric_limits<float>::infinity(), -32767 }));

TEST(WavEncoder, EmptyTakeIsAHeaderWithNoData)
{
    auto bytes = WavEncoder::encode16kMono({});
    ASSERT_EQ(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(u32At(bytes, 4), 36u);
    EXPECT_EQ(u32At(bytes, 40), 0u);
}

TEST(WavEncoder, HeaderDescribesSixteenKilohertzMonoPCMFollowedByLittleEndianSamples)
{
    std::vector<float> samples { 0.5F, -0.5F, 1.0F };
    auto bytes = WavEncoder::encode16kMono(samples);
    ASSERT_EQ(bytes.size(), 50u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(u32At(bytes, 4), 42u);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32At(bytes, 16), 16u);
    EXPECT_EQ(u16At(bytes, 20), 1u);
    EXPECT_EQ(u16At(bytes, 22), 1u);
    EXPECT_EQ(u32At(bytes, 24), 16000u);
    EXPECT_EQ(u32At(bytes, 28), 32000u);
    EXPECT_EQ(u16At(bytes, 32), 2u);
    EXPECT_EQ(u16At(bytes, 34), 16u);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(u32At(bytes, 40), 6u);
    EXPECT_EQ(bytes.substr(44), std::string("\xff\x3f\x01\xc0\xff\x7f", 6));
}

} // namespace
} // namespace tessary
