#include "Audio/SampleAccumulator.h"

#include <algorithm>
#include <utility>

namespace tessary {

SampleAccumulator::SampleAccumulator(std::size_t maxSamples, Clock& clock)
    : clock_(clock)
    , maxSamples_(maxSamples)
{
}

bool SampleAccumulator::append(std::span<const float> chunk)
{
    std::lock_guard lock(mutex_);
    bool wasCapped = capped_;
    if (!firstAt_ && !chunk.empty()) {
        firstAt_ = clock_.now();
    }
    if (buffer_.size() < maxSamples_) {
        auto room = maxSamples_ - buffer_.size();
        auto taken = std::min(room, chunk.size());
        buffer_.insert(buffer_.end(), chunk.begin(), chunk.begin() + std::ptrdiff_t(taken));
        if (taken < chunk.size()) {
            capped_ = true;
        }
    } else {
        capped_ = true;
    }
    return capped_ && !wasCapped;
}

void SampleAccumulator::reset()
{
    std::lock_guard lock(mutex_);
    buffer_ = {};
    capped_ = false;
    firstAt_.reset();
}

std::vector<float> SampleAccumulator::take()
{
    std::lock_guard lock(mutex_);
    return std::exchange(buffer_, {});
}

bool SampleAccumulator::isCapped() const
{
    std::lock_guard lock(mutex_);
    return capped_;
}

std::optional<Clock::TimePoint> SampleAccumulator::firstSampleAt() const
{
    std::lock_guard lock(mutex_);
    return firstAt_;
}

std::size_t SampleAccumulator::count() const
{
    std::lock_guard lock(mutex_);
    return buffer_.size();
}

} // namespace tessary
