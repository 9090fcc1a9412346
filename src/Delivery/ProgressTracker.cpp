#include "Delivery/ProgressTracker.h"

#include <algorithm>
#include <chrono>

namespace tessary {

namespace {
constexpr auto progressTrackerInterval = std::chrono::milliseconds(100);
}

ProgressTracker::ProgressTracker(std::int64_t total, std::int64_t written, Sink sink, const Clock& clock)
    : total_(total)
    , written_(written)
    , sink_(std::move(sink))
    , clock_(clock)
    , lastReport_(clock.now() - std::chrono::seconds(1))
{
    report();
}

void ProgressTracker::add(std::int64_t delta)
{
    std::lock_guard lock(mutex_);
    written_ += delta;
    auto now = clock_.now();
    if (now - lastReport_ > progressTrackerInterval) {
        lastReport_ = now;
        reportLocked();
    }
}

void ProgressTracker::report()
{
    std::lock_guard lock(mutex_);
    reportLocked();
}

void ProgressTracker::reportLocked()
{
    if (sink_) {
        sink_(std::min(total_, written_), total_);
    }
}

} // namespace tessary
