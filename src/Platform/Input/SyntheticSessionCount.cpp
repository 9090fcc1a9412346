#include "Platform/Input/SyntheticSessionCount.h"

namespace tessary::platform {

SyntheticSessionCount::SyntheticSessionCount(const Clock& clock)
    : clock_(clock)
{
}

void SyntheticSessionCount::opened()
{
    const std::lock_guard lock(mutex_);
    ++open_;
}

void SyntheticSessionCount::closed()
{
    const std::lock_guard lock(mutex_);
    --open_;
    lastClosed_ = clock_.now();
}

bool SyntheticSessionCount::isRecent(Clock::Duration grace) const
{
    const std::lock_guard lock(mutex_);
    return open_ > 0 || (lastClosed_ && clock_.now() - *lastClosed_ < grace);
}

} // namespace tessary::platform
