#include "Audio/StreamingMonoConverter.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace tessary {

using platform::AudioFormat;
using platform::PcmBuffer;
using platform::SampleType;

namespace {

template <typename Sample>
void copyFirstChannel(
    std::span<const Sample> samples, std::size_t stride, float scale, std::vector<float>& out)
{
    for (std::size_t frame = 0; frame < out.size(); ++frame) {
        out[frame] = float(samples[frame * stride]) * scale;
    }
}

} // namespace

std::unique_ptr<StreamingMonoConverter> StreamingMonoConverter::make(const AudioFormat& source)
{
    if (!source.isValid()) {
        return nullptr;
    }
    soxr_t resampler = nullptr;
    if (source.sampleRate != outputRate) {
        soxr_error_t error = nullptr;
        resampler = soxr_create(source.sampleRate, outputRate, 1, &error, nullptr, nullptr, nullptr);
        if (error || !resampler) {
            soxr_delete(resampler);
            return nullptr;
        }
    }
    return std::unique_ptr<StreamingMonoConverter>(new StreamingMonoConverter(source, resampler));
}

StreamingMonoConverter::StreamingMonoConverter(const AudioFormat& source, soxr_t resampler)
    : source_(source)
    , resampler_(resampler)
{
}

StreamingMonoConverter::~StreamingMonoConverter()
{
    soxr_delete(resampler_);
}

std::optional<std::vector<float>> StreamingMonoConverter::convert(
    const PcmBuffer& buffer, std::uint32_t capacity)
{
    if (buffer.format() != source_) {
        return std::nullopt;
    }
    extractFirstChannel(buffer);
    if (!resampler_) {
        return firstChannel_;
    }
    return resample(capacity);
}

void StreamingMonoConverter::reset()
{
    if (resampler_) {
        soxr_clear(resampler_);
    }
}

void StreamingMonoConverter::extractFirstChannel(const PcmBuffer& buffer)
{
    firstChannel_.resize(buffer.frameLength());
    std::size_t stride = source_.interleaved ? source_.channelCount : 1;
    switch (source_.sampleType) {
    case SampleType::int16:
        copyFirstChannel(buffer.samples<std::int16_t>(0), stride, 1.0f / 32768.0f, firstChannel_);
        break;
    case SampleType::int32:
        copyFirstChannel(buffer.samples<std::int32_t>(0), stride, 1.0f / 2147483648.0f, firstChannel_);
        break;
    case SampleType::float32:
        copyFirstChannel(buffer.samples<float>(0), stride, 1.0f, firstChannel_);
        break;
    }
}

std::optional<std::vector<float>> StreamingMonoConverter::resample(std::uint32_t capacity)
{
    std::vector<float> output(std::max<std::size_t>(capacity, 1));
    std::size_t consumed = 0;
    std::size_t produced = 0;
    for (;;) {
        std::size_t used = 0;
        std::size_t written = 0;
        auto room = output.size() - produced;
        if (soxr_process(resampler_, firstChannel_.data() + consumed, firstChannel_.size() - consumed, &used,
                output.data() + produced, room, &written)) {
            return std::nullopt;
        }
        consumed += used;
        produced += written;
        if (consumed == firstChannel_.size() && written < room) {
            break;
        }
        if (used == 0 && written == 0) {
            return std::nullopt;
        }
        if (produced == output.size()) {
            output.resize(output.size() + output.size() / 2 + 64);
        }
    }
    output.resize(produced);
    return output;
}

} // namespace tessary
