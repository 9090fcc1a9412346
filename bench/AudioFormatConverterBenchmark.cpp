// Converting 60 s of 48 kHz stereo Float32, in the live input's 1,024-frame buffers, to 16 kHz mono.
// Goal: faster than 500x real time on one core (the "realtime" counter).
#include "Audio/AudioFormatConverter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using tessary::platform::AudioFormat;
using tessary::platform::PcmBuffer;
using tessary::platform::SampleType;

constexpr double seconds = 60;
constexpr std::uint32_t framesPerBuffer = 1024;

std::vector<PcmBuffer> sixtySecondsOfStereo()
{
    AudioFormat format { 48000, 2, SampleType::float32, true };
    std::vector<PcmBuffer> buffers;
    std::uint64_t frame = 0;
    for (auto total = std::uint64_t(seconds * format.sampleRate); frame < total;) {
        auto& buffer = buffers.emplace_back(format, framesPerBuffer);
        buffer.setFrameLength(framesPerBuffer);
        auto samples = buffer.samples<float>(0);
        for (std::uint32_t i = 0; i < framesPerBuffer; ++i, ++frame) {
            double t = double(frame) / format.sampleRate;
            samples[2 * i] = float(0.5 * std::sin(2 * std::numbers::pi * 440 * t));
            samples[2 * i + 1] = float(0.3 * std::sin(2 * std::numbers::pi * 1250 * t));
        }
    }
    return buffers;
}

void ConvertSixtySecondsOfStereoTo16kMono(benchmark::State& state)
{
    auto buffers = sixtySecondsOfStereo();
    tessary::AudioFormatConverter::Owner owner { "benchmark" };
    std::size_t produced = 0;
    for (auto _ : state) {
        tessary::AudioFormatConverter::reset(owner);
        for (const auto& buffer : buffers) {
            if (auto chunk = tessary::AudioFormatConverter::convertTo16kMono(buffer, owner)) {
                produced += chunk->size();
            }
        }
    }
    benchmark::DoNotOptimize(produced);
    state.counters["realtime"]
        = benchmark::Counter(seconds * double(state.iterations()), benchmark::Counter::kIsRate);
    tessary::AudioFormatConverter::discard(owner);
}

BENCHMARK(ConvertSixtySecondsOfStereoTo16kMono)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
