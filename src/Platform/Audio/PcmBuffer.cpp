#include "Platform/Audio/PcmBuffer.h"

#include <stdexcept>

namespace tessary::platform {

namespace {

std::size_t planeBytesFor(const AudioFormat& format, std::uint32_t frames)
{
    if (!format.isValid()) {
        throw std::invalid_argument("invalid audio format: " + format.description());
    }
    auto perFrame = format.interleaved ? format.bytesPerFrame() : bytesPerSample(format.sampleType);
    constexpr std::size_t alignment = 16;
    return (std::size_t(frames) * perFrame + alignment - 1) / alignment * alignment;
}

} // namespace

PcmBuffer::PcmBuffer(const AudioFormat& format, std::uint32_t frameCapacity)
    : format_(format)
    , frameCapacity_(frameCapacity)
    , planeBytes_(planeBytesFor(format, frameCapacity))
    , storage_(planeBytes_ * planeCount())
{
}

void PcmBuffer::setFrameLength(std::uint32_t frames)
{
    if (frames > frameCapacity_) {
        throw std::out_of_range("frame length beyond the buffer's capacity");
    }
    frameLength_ = frames;
}

void PcmBuffer::checkSampleSize(std::size_t size) const
{
    if (size != bytesPerSample(format_.sampleType)) {
        throw std::invalid_argument("sample type does not match the buffer's format");
    }
}

std::span<std::byte> PcmBuffer::plane(std::size_t index)
{
    if (index >= planeCount()) {
        throw std::out_of_range("no such plane");
    }
    return { storage_.data() + index * planeBytes_, planeBytes_ };
}

std::span<const std::byte> PcmBuffer::plane(std::size_t index) const
{
    if (index >= planeCount()) {
        throw std::out_of_range("no such plane");
    }
    return { storage_.data() + index * planeBytes_, planeBytes_ };
}

} // namespace tessary::platform
