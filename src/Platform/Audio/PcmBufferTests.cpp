#include "Platform/Audio/PcmBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <stdexcept>

namespace tessary::platform {
namespace {

struct InvalidFormat {
    const char* label;
    AudioFormat format;

    friend void PrintTo(const InvalidFormat& invalid, std::ostream* out) { *out << invalid.label; }
};

class PcmBufferRefusesFormat : public ::testing::TestWithParam<InvalidFormat> { };

TEST_P(PcmBufferRefusesFormat, WithInvalidArgument)
{
    EXPECT_FALSE(GetParam().format.isValid());
    EXPECT_THROW(PcmBuffer(GetParam().format, 1024), std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(Formats, PcmBufferRefusesFormat,
    ::testing::Values(InvalidFormat { "zeroRate", { 0, 2, SampleType::float32, true } },
        InvalidFormat { "negativeRate", { -48000, 2, SampleType::float32, true } },
        InvalidFormat { "nanRate", { std::numeric_limits<double>::quiet_NaN(), 1, SampleType::int16, true } },
        InvalidFormat {
            "infiniteRate", { std::numeric_limits<double>::infinity(), 1, SampleType::int16, true } },
        InvalidFormat { "absurdRate", { 5e9, 1, SampleType::int32, false } },
        InvalidFormat { "noChannels", { 48000, 0, SampleType::float32, true } },
        InvalidFormat { "tooManyChannels", { 48000, 65, SampleType::float32, false } }),
    [](const auto& info) { return std::string(info.param.label); });

TEST(PcmBuffer, InterleavedAudioHasOnePlaneOfAllChannels)
{
    PcmBuffer buffer({ 44100, 2, SampleType::int16, true }, 1024);
    EXPECT_EQ(buffer.planeCount(), 1u);
    EXPECT_GE(buffer.plane(0).size(), 1024u * 2 * 2);
    buffer.setFrameLength(3);
    EXPECT_EQ(buffer.samples<std::int16_t>(0).size(), 6u);
    EXPECT_THROW(buffer.plane(1), std::out_of_range);
}

TEST(PcmBuffer, DeinterleavedAudioHasOneAlignedPlanePerChannel)
{
    PcmBuffer buffer({ 96000, 3, SampleType::int16, false }, 7);
    ASSERT_EQ(buffer.planeCount(), 3u);
    buffer.setFrameLength(7);
    for (std::size_t plane = 0; plane < 3; ++plane) {
        EXPECT_EQ(buffer.samples<std::int16_t>(plane).size(), 7u);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.plane(plane).data()) % 16, 0u);
    }
    // Writing the last sample of one plane leaves the next plane untouched.
    buffer.samples<std::int16_t>(0).back() = 1234;
    EXPECT_EQ(buffer.samples<std::int16_t>(1).front(), 0);
}

TEST(PcmBuffer, RefusesFrameLengthBeyondCapacityAndMismatchedSampleType)
{
    PcmBuffer buffer({ 48000, 1, SampleType::float32, true }, 16);
    EXPECT_THROW(buffer.setFrameLength(17), std::out_of_range);
    EXPECT_EQ(buffer.frameLength(), 0u);
    EXPECT_THROW(buffer.samples<std::int16_t>(0), std::invalid_argument);
}

TEST(AudioFormat, DescriptionNamesRateChannelsTypeAndLayout)
{
    EXPECT_EQ((AudioFormat { 48000, 2, SampleType::float32, true }).description(),
        "2 ch, 48000 Hz, Float32, interleaved");
    EXPECT_EQ((AudioFormat { 44100, 1, SampleType::int16, false }).description(),
        "1 ch, 44100 Hz, Int16, deinterleaved");
    EXPECT_NE((AudioFormat { 44100.5, 1, SampleType::int16, false }).description(),
        (AudioFormat { 44100, 1, SampleType::int16, false }).description());
}

} // namespace
} // namespace tessary::platform
