#pragma once

#include "Platform/Audio/SampleType.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tessary::platform {

// The layout of PCM audio: sample rate, channel count, sample type and whether the channels are
// interleaved in one plane or kept in one plane each.
struct AudioFormat {
    static constexpr double maxSampleRate = 1'000'000;
    static constexpr std::uint32_t maxChannels = 64;

    double sampleRate = 0;
    std::uint32_t channelCount = 0;
    SampleType sampleType = SampleType::float32;
    bool interleaved = true;

    // A finite sample rate in (0, maxSampleRate] and 1…maxChannels channels.
    bool isValid() const;
    std::size_t bytesPerFrame() const { return bytesPerSample(sampleType) * channelCount; }
    // Names the rate, channel count, sample type and interleaving, e.g. "2 ch, 48000 Hz, Float32,
    // interleaved".
    std::string description() const;

    bool operator==(const AudioFormat&) const = default;
};

} // namespace tessary::platform
