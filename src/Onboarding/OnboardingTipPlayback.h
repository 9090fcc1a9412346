#pragma once

#include "Foundation/Clock.h"
#include "Onboarding/OnboardingTip.h"

#include <array>
#include <optional>

namespace tessary {

// The clock of the tips page: which tip plays and for how long it has played. It counts only while the page
// is visible and the application active, and never more than a tenth of a second per tick, so a late frame,
// a sleep or a switch to another application never makes a demo skip ahead. A plain value; allocates nothing.
struct OnboardingTipPlayback {
    static constexpr double tipSeconds = 8.0;
    static constexpr double largestStep = 0.1;
    static constexpr std::array<OnboardingTip, 4> playOrder { OnboardingTip::transcribe,
        OnboardingTip::handsFree, OnboardingTip::polish, OnboardingTip::history };

    OnboardingTip tip = OnboardingTip::transcribe;
    // Seconds the current tip has played, 0 up to tipSeconds.
    double elapsed = 0;
    // The last counted tick; none while paused.
    std::optional<Clock::TimePoint> previousTick;
    bool visible = false;

    // The following tip of the play order from its start; counting goes on from `at` only while visible.
    void next(Clock::TimePoint at);
    // Counts the time since the last tick, at most largestStep, and moves on once the tip has played.
    // Hidden or inactive, it only forgets the last tick, so the next active tick adds nothing.
    void tick(Clock::TimePoint at, bool active);

    friend bool operator==(const OnboardingTipPlayback&, const OnboardingTipPlayback&) = default;
};

} // namespace tessary
