#include "Audio/AudioFormatConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>
#include <thread>
#include <tuple>
#include <vector>

namespace tessary::platform {

void PrintTo(SampleType type, std::ostream* out)
{
    *out << sampleTypeName(type);
}

} // namespace tessary::platform

namespace tessary {
namespace {

using platform::AudioFormat;
using platform::PcmBuffer;
using platform::SampleType;

constexpr double toneFrequency = 440;
constexpr double toneAmplitude = 0.5;

// Channel 0 carries the tone; every other channel a louder, different one that must not leak through.
double sourceSample(std::uint32_t channel, std::uint64_t frame, double rate)
{
    double t = double(frame) / rate;
    if (channel == 0) {
        return toneAmplitude * std::sin(2 * std::numbers::pi * toneFrequency * t);
    }
    return 0.9 * std::sin(2 * std::numbers::pi * 1000 * t + channel);
}

template <typename Sample> Sample quantised(double value)
{
    if constexpr (std::is_same_v<Sample, float>) {
        return float(value);
    } else {
        constexpr double scale = double(std::numeric_limits<Sample>::max());
        return Sample(std::lround(value * scale));
    }
}

template <typename Sample> void fill(PcmBuffer& buffer, std::uint64_t firstFrame)
{
    const auto& format = buffer.format();
    for (std::size_t plane = 0; plane < buffer.planeCount(); ++plane) {
        auto samples = buffer.samples<Sample>(plane);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            auto channel = format.interleaved ? std::uint32_t(i % format.channelCount) : std::uint32_t(plane);
            auto frame = firstFrame + (format.interleaved ? i / format.channelCount : i);
            samples[i] = quantised<Sample>(sourceSample(channel, frame, format.sampleRate));
        }
    }
}

// A stretch of the source signal as a buffer of `frames` frames starting at `firstFrame`.
PcmBuffer sourceBuffer(const AudioFormat& format, std::uint64_t firstFrame, std::uint32_t frames)
{
    PcmBuffer buffer(format, frames);
    buffer.setFrameLength(frames);
    switch (format.sampleType) {
    case SampleType::int16:
        fill<std::int16_t>(buffer, firstFrame);
        break;
    case SampleType::int32:
        fill<std::int32_t>(buffer, firstFrame);
        break;
    case SampleType::float32:
        fill<float>(buffer, firstFrame);
        break;
    }
    return buffer;
}

// Converts `seconds` of the source in buffers of `frames` frames; a buffer that yields nothing adds nothing.
std::vector<float> convertStream(const AudioFormat& format, const AudioFormatConverter::Owner& owner,
    double seconds, std::uint32_t frames = 1024)
{
    std::vector<float> output;
    auto total = std::uint64_t(seconds * format.sampleRate);
    for (std::uint64_t first = 0; first < total; first += frames) {
        auto chunk = AudioFormatConverter::convertTo16kMono(sourceBuffer(format, first, frames), owner);
        if (chunk) {
            output.insert(output.end(), chunk->begin(), chunk->end());
        }
    }
    return output;
}

struct ToneFit {
    double amplitude;
    double worstResidual;
};

// Least-squares fit of a 440 Hz sine to the output from `skip` on; the worst residual shows any click,
// gap or repeated stretch at a buffer join.
ToneFit fitTone(const std::vector<float>& output, std::size_t skip)
{
    double omega = 2 * std::numbers::pi * toneFrequency / 16000;
    double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
    for (std::size_t n = skip; n < output.size(); ++n) {
        double s = std::sin(omega * double(n)), c = std::cos(omega * double(n));
        ss += s * s;
        sc += s * c;
        cc += c * c;
        ys += output[n] * s;
        yc += output[n] * c;
    }
    double determinant = ss * cc - sc * sc;
    double a = (ys * cc - yc * sc) / determinant;
    double b = (yc * ss - ys * sc) / determinant;
    double worst = 0;
    for (std::size_t n = skip; n < output.size(); ++n) {
        double model = a * std::sin(omega * double(n)) + b * std::cos(omega * double(n));
        worst = std::max(worst, std::abs(output[n] - model));
    }
    return { std::hypot(a, b), worst };
}

using Source = std::tuple<double, SampleType, std::uint32_t, bool>;

std::string sourceName(const ::testing::TestParamInfo<Source>& info)
{
    const auto& [rate, type, channels, interleaved] = info.param;
    return std::to_string(int(rate)) + "_" + std::string(platform::sampleTypeName(type)) + "_"
        + std::to_string(channels) + "ch_" + (interleaved ? "interleaved" : "planar");
}

class AudioFormatConverterSeams : public ::testing::TestWithParam<Source> {
protected:
    AudioFormat format() const
    {
        auto [rate, type, channels, interleaved] = GetParam();
        return AudioFormat { rate, channels, type, interleaved };
    }
};

TEST_P(AudioFormatConverterSeams, BuffersOfOneStreamJoinIntoOneSeamlessSine)
{
    AudioFormatConverter::Owner owner { "seams-" + format().description() };
    auto output = convertStream(format(), owner, 1.0);
    AudioFormatConverter::discard(owner);

    // What went in, at 16 kHz, less what the filter still holds back (its delay and one block).
    auto buffers = std::ceil(format().sampleRate / 1024);
    auto expected = buffers * 1024 * 16000 / format().sampleRate;
    EXPECT_LE(double(output.size()), expected + 1);
    EXPECT_GE(double(output.size()), expected - 1200);
    auto fit = fitTone(output, 300);
    EXPECT_NEAR(fit.amplitude, toneAmplitude, 0.01) << "the first channel alone, unchanged in level";
    EXPECT_LT(fit.worstResidual, 2e-3) << "a click, gap or repeat at a buffer join";
}

INSTANTIATE_TEST_SUITE_P(Sources, AudioFormatConverterSeams,
    ::testing::Combine(::testing::Values(44100.0, 48000.0, 96000.0),
        ::testing::Values(SampleType::int16, SampleType::int32, SampleType::float32),
        ::testing::Values(1u, 2u), ::testing::Bool()),
    sourceName);

TEST(AudioFormatConverter, OutputFormatIsSixteenKilohertzMonoFloat)
{
    EXPECT_EQ(AudioFormatConverter::outputFormat(), (AudioFormat { 16000, 1, SampleType::float32, false }));
}

TEST(AudioFormatConverter, EveryFileLoadHasAnOwnerOfItsOwn)
{
    auto first = AudioFormatConverter::makeFileLoadOwner();
    auto second = AudioFormatConverter::makeFileLoadOwner();
    EXPECT_EQ(first.token.rfind("file-load-", 0), 0u);
    EXPECT_EQ(first.token.size(), std::string("file-load-").size() + 36);
    EXPECT_NE(first, second);
    EXPECT_NE(first, AudioFormatConverter::liveInput);
}

TEST(AudioFormatConverter, AudioAlreadyInTheWorkingFormatPassesUnchangedThroughACachedConverter)
{
    AudioFormatConverter::Owner owner { "passthrough" };
    auto buffer = sourceBuffer(AudioFormatConverter::outputFormat(), 0, 1024);
    auto output = AudioFormatConverter::convertTo16kMono(buffer, owner);
    ASSERT_TRUE(output);
    auto input = buffer.samples<float>(0);
    EXPECT_TRUE(std::equal(input.begin(), input.end(), output->begin(), output->end()));
    EXPECT_EQ(AudioFormatConverter::cachedConverterCount(owner), 1u);
    AudioFormatConverter::discard(owner);
}

TEST(AudioFormatConverter, EmptyBufferYieldsNothingButItsConverterIsCached)
{
    AudioFormatConverter::Owner owner { "empty-buffer" };
    PcmBuffer empty({ 48000, 2, SampleType::float32, true }, 1024);
    EXPECT_EQ(AudioFormatConverter::convertTo16kMono(empty, owner), std::nullopt);
    EXPECT_EQ(AudioFormatConverter::cachedConverterCount(owner), 1u);
    AudioFormatConverter::discard(owner);
}

TEST(AudioFormatConverter, OutputBeyondAThirtyTwoBitFrameCountIsRefused)
{
    AudioFormatConverter::Owner owner { "absurd" };
    PcmBuffer buffer({ 1, 1, SampleType::int16, true }, 300'000);
    buffer.setFrameLength(300'000);
    EXPECT_EQ(AudioFormatConverter::convertTo16kMono(buffer, owner), std::nullopt);
    AudioFormatConverter::discard(owner);
}

TEST(AudioFormatConverter, OneSourceFormatSharesOneConverterPerOwner)
{
    AudioFormatConverter::Owner owner { "shared-format" };
    AudioFormat format { 48000, 2, SampleType::int16, true };
    AudioFormatConverter::convertTo16kMono(sourceBuffer(format, 0, 1024), owner);
    AudioFormatConverter::convertTo16kMono(sourceBuffer(format, 1024, 512), owner);
    EXPECT_EQ(AudioFormatConverter::cachedConverterCount(owner), 1u);
    AudioFormatConverter::convertTo16kMono(
        sourceBuffer({ 44100, 2, SampleType::int16, true }, 0, 1024), owner);
    EXPECT_EQ(AudioFormatConverter::cachedConverterCount(owner), 2u);
    AudioFormatConverter::discard(owner);
    EXPECT_EQ(AudioFormatConverter::cachedConverterCount(owner), 0u);
}

// Buffers first…last of one 48 kHz mono stream, converted one by one and joined.
std::vector<float> convertBuffers(const AudioFormatConverter::Owner& owner, int first, int last)
{
    AudioFormat format { 48000, 1, SampleType::float32, true };
    std::vector<float> output;
    for (int i = first; i <= last; ++i) {
        auto chunk = AudioFormatConverter::convertTo16kMono(
            sourceBuffer(format, std::uint64_t(i) * 1024, 1024), owner);
        if (chunk) {
            output.insert(output.end(), chunk->begin(), chunk->end());
        }
    }
    return output;
}

TEST(AudioFormatConverter, ResetDropsTheHistoryOfOneOwnerOnly)
{
    AudioFormatConverter::Owner live { "reset-live" };
    AudioFormatConverter::Owner file { "reset-file" };
    AudioFormatConverter::Owner reference { "reset-reference" };
    convertBuffers(live, 0, 9);
    convertBuffers(file, 0, 9);
    AudioFormatConverter::reset(live);
    auto liveAfterReset = convertBuffers(live, 10, 19);
    auto fileContinued = convertBuffers(file, 10, 19);

    auto uninterrupted = convertBuffers(reference, 0, 19);
    AudioFormatConverter::discard(reference);
    auto startedAtTen = convertBuffers(reference, 10, 19);

    EXPECT_EQ(AudioFormatConverter::cachedConverterCount(live), 1u) << "still cached";
    EXPECT_EQ(liveAfterReset, startedAtTen) << "the reset owner goes on as a new stream";
    EXPECT_NE(liveAfterReset, fileContinued);
    auto uninterruptedTail
        = std::vector<float>(uninterrupted.end() - std::ptrdiff_t(fileContinued.size()), uninterrupted.end());
    EXPECT_EQ(fileContinued, uninterruptedTail) << "the other owner kept its state";
    for (const auto& owner : { live, file, reference }) {
        AudioFormatConverter::discard(owner);
    }
}

TEST(AudioFormatConverter, DiscardBuildsANewConverterWithoutHistory)
{
    AudioFormatConverter::Owner owner { "discarded" };
    auto first = convertBuffers(owner, 0, 9);
    AudioFormatConverter::discard(owner);
    EXPECT_EQ(AudioFormatConverter::cachedConverterCount(owner), 0u);
    EXPECT_EQ(convertBuffers(owner, 0, 9), first);
    AudioFormatConverter::discard(owner);
}

TEST(AudioFormatConverter, StreamsOfDifferentOwnersConvertConcurrentlyWithoutSharingState)
{
    AudioFormat format { 44100, 2, SampleType::int16, false };
    AudioFormatConverter::Owner reference { "concurrent-reference" };
    auto expected = convertStream(format, reference, 0.5);
    AudioFormatConverter::discard(reference);

    std::vector<std::vector<float>> results(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i) {
        threads.emplace_back([&, i] {
            AudioFormatConverter::Owner owner { "concurrent-" + std::to_string(i) };
            results[i] = convertStream(format, owner, 0.5);
            AudioFormatConverter::discard(owner);
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (const auto& result : results) {
        EXPECT_EQ(result, expected);
    }
}

} // namespace
} // namespace tessary
