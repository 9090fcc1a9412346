#pragma once

#include "Platform/Audio/AudioFormat.h"
#include "Platform/Audio/PcmBuffer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <soxr.h>
#include <vector>

namespace tessary {

// Converts one continuous stream of one source format into 16 kHz mono Float32: the first channel, as
// floats, resampled by one streaming soxr state. The stream is never ended, so what the filter holds back
// from one buffer comes out at the start of the next and consecutive buffers join without seams.
// Not thread-safe: its owner serialises every use.
class StreamingMonoConverter {
public:
    static constexpr double outputRate = 16000;

    // Absent when the format is invalid or soxr refuses the rates.
    static std::unique_ptr<StreamingMonoConverter> make(const platform::AudioFormat& source);
    ~StreamingMonoConverter();
    StreamingMonoConverter(const StreamingMonoConverter&) = delete;
    StreamingMonoConverter& operator=(const StreamingMonoConverter&) = delete;

    const platform::AudioFormat& sourceFormat() const { return source_; }

    // The buffer's audio as 16 kHz mono; `capacity` is the expected output length and only sizes the
    // first allocation. Absent when the buffer is not of the source format or soxr fails.
    std::optional<std::vector<float>> convert(const platform::PcmBuffer& buffer, std::uint32_t capacity);

    // Forgets the filter history and the frames held back.
    void reset();

private:
    StreamingMonoConverter(const platform::AudioFormat& source, soxr_t resampler);
    // Fills firstChannel_ with the buffer's first channel as floats.
    void extractFirstChannel(const platform::PcmBuffer& buffer);
    std::optional<std::vector<float>> resample(std::uint32_t capacity);

    platform::AudioFormat source_;
    // Absent when the source already has the output rate: samples then pass through unchanged.
    soxr_t resampler_;
    std::vector<float> firstChannel_;
};

} // namespace tessary
