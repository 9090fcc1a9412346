#pragma once

#include "Foundation/Clock.h"

#include <cstdint>
#include <functional>
#include <mutex>

namespace tessary {

// Counts the bytes of one download attempt that are on disk and reports them, one call at a time: at once,
// at most every 0.1 s while bytes arrive, and once more at the end. The done count never exceeds the total.
class ProgressTracker {
public:
    using Sink = std::function<void(std::int64_t done, std::int64_t total)>;

    ProgressTracker(std::int64_t total, std::int64_t written, Sink sink, const Clock& clock);

    // Adds bytes; from any thread.
    void add(std::int64_t delta);
    // Reports the count now, whatever the time since the last report.
    void report();

private:
    void reportLocked();

    std::mutex mutex_;
    std::int64_t total_;
    std::int64_t written_;
    Sink sink_;
    const Clock& clock_;
    Clock::TimePoint lastReport_;
};

} // namespace tessary
