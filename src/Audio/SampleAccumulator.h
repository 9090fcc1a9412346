#pragma once

#include "Foundation/Clock.h"

#include <cstddef>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace tessary {

// The samples of one take, up to a cap. Appended from the capture threads, reset and taken by the
// recorder; every operation takes the accumulator's lock.
class SampleAccumulator {
public:
    // Ten minutes at 16 kHz.
    static constexpr std::size_t recorderCap = 9'600'000;

    explicit SampleAccumulator(std::size_t maxSamples, Clock& clock = SteadyClock::shared());

    // Appends what fits under the cap and drops the rest. True exactly once per take: on the first chunk
    // that did not fit whole (also an empty one arriving at the cap).
    bool append(std::span<const float> chunk);
    // Empties the buffer and forgets the cap and the first-sample time.
    void reset();
    // Hands the buffer over and leaves an empty one; the capped flag and first-sample time stay.
    std::vector<float> take();

    bool isCapped() const;
    // When the first non-empty chunk arrived.
    std::optional<Clock::TimePoint> firstSampleAt() const;
    std::size_t count() const;

private:
    Clock& clock_;
    const std::size_t maxSamples_;
    mutable std::mutex mutex_;
    std::vector<float> buffer_;
    bool capped_ = false;
    std::optional<Clock::TimePoint> firstAt_;
};

} // namespace tessary
