#pragma once

#include "Platform/Audio/AudioFormat.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tessary::platform {

// PCM audio of one format in memory: one plane when interleaved, else one plane per channel. The storage
// is allocated once for `frameCapacity` frames; `frameLength` says how many of them hold audio.
class PcmBuffer {
public:
    // Throws std::invalid_argument for an invalid format.
    PcmBuffer(const AudioFormat& format, std::uint32_t frameCapacity);

    const AudioFormat& format() const { return format_; }
    std::uint32_t frameCapacity() const { return frameCapacity_; }
    std::uint32_t frameLength() const { return frameLength_; }
    // Throws std::out_of_range beyond the capacity.
    void setFrameLength(std::uint32_t frames);

    std::size_t planeCount() const { return format_.interleaved ? 1 : format_.channelCount; }
    // The whole capacity of one plane, in bytes.
    std::span<std::byte> plane(std::size_t index);
    std::span<const std::byte> plane(std::size_t index) const;

    // The samples of one plane up to the frame length. T must match the sample type.
    template <typename T> std::span<T> samples(std::size_t planeIndex)
    {
        checkSampleSize(sizeof(T));
        return { reinterpret_cast<T*>(plane(planeIndex).data()), samplesPerPlane() };
    }
    template <typename T> std::span<const T> samples(std::size_t planeIndex) const
    {
        checkSampleSize(sizeof(T));
        return { reinterpret_cast<const T*>(plane(planeIndex).data()), samplesPerPlane() };
    }

private:
    // Throws std::invalid_argument when a sample of that size is not of the buffer's sample type.
    void checkSampleSize(std::size_t size) const;
    std::size_t samplesPerPlane() const
    {
        return std::size_t(frameLength_) * (format_.interleaved ? format_.channelCount : 1);
    }

    AudioFormat format_;
    std::uint32_t frameCapacity_;
    std::uint32_t frameLength_ = 0;
    std::size_t planeBytes_;
    // Planes start at multiples of 16 bytes, so every plane is aligned for any sample type.
    std::vector<std::byte> storage_;
};

} // namespace tessary::platform
