#include "Onboarding/OnboardingTipPlayback.h"

#include <algorithm>
#include <chrono>

namespace tessary {

void OnboardingTipPlayback::next(Clock::TimePoint at)
{
    const auto* current = std::find(playOrder.begin(), playOrder.end(), tip);
    const auto position = static_cast<std::size_t>(current - playOrder.begin());
    tip = playOrder[(position + 1) % playOrder.size()];
    elapsed = 0;
    previousTick = visible ? std::optional(at) : std::nullopt;
}

void OnboardingTipPlayback::tick(Clock::TimePoint at, bool active)
{
    if (!visible || !active) {
        previousTick.reset();
        return;
    }
    if (previousTick) {
        const double delta = std::chrono::duration<double>(at - *previousTick).count();
        // A clock that went back adds nothing.
        if (delta >= 0) {
            elapsed += std::min(delta, largestStep);
        }
        if (elapsed >= tipSeconds) {
            next(at);
        }
    }
    previousTick = at;
}

} // namespace tessary
