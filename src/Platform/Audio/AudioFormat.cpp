#include "Platform/Audio/AudioFormat.h"

#include <fmt/format.h>

#include <cmath>

namespace tessary::platform {

bool AudioFormat::isValid() const
{
    return std::isfinite(sampleRate) && sampleRate > 0 && sampleRate <= maxSampleRate && channelCount >= 1
        && channelCount <= maxChannels;
}

std::string AudioFormat::description() const
{
    return fmt::format("{} ch, {} Hz, {}, {}", channelCount, sampleRate, sampleTypeName(sampleType),
        interleaved ? "interleaved" : "deinterleaved");
}

} // namespace tessary::platform
