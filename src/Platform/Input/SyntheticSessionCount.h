#pragma once

#include "Foundation/Clock.h"

#include <mutex>
#include <optional>

namespace tessary::platform {

// How many synthetic key sessions are open, and when the last one closed, so that an observer of the
// desktop's keys can tell our own synthetic keys from those of other programs. Used from any thread.
class SyntheticSessionCount {
public:
    explicit SyntheticSessionCount(const Clock& clock);

    void opened();
    void closed();
    // A session is open, or the last one closed less than `grace` ago.
    bool isRecent(Clock::Duration grace) const;

private:
    const Clock& clock_;
    mutable std::mutex mutex_;
    int open_ = 0;
    std::optional<Clock::TimePoint> lastClosed_;
};

} // namespace tessary::platform
