#pragma once

#include "Foundation/Clock.h"
#include "Pill/LiveEqualizer.h"
#include "Theme/FrameTicker.h"

#include <array>

namespace tessary {

// Eases the level bars into each new level over 0.06 s (ease-out). The bars keep following their wobble
// while they ease: each bar carries the gap between where it was drawn when the level changed and where the
// new level puts it, and that gap runs out. A change during an ease starts from the bars as drawn.
class EqualizerLevelEasing final : public FrameTicker::Mover {
public:
    static constexpr double duration = 0.06;

    explicit EqualizerLevelEasing(FrameTicker& ticker);
    ~EqualizerLevelEasing();

    EqualizerLevelEasing(const EqualizerLevelEasing&) = delete;
    EqualizerLevelEasing& operator=(const EqualizerLevelEasing&) = delete;

    // The level goes from `from` to `to` at `seconds` (the equaliser's time).
    void levelChanged(float from, float to, double seconds, bool reduceMotion);
    // Stands at the level at once, for bars that come on screen anew.
    void reset();
    // What is left of each bar's gap now, to add to the height the level gives.
    std::array<double, LiveEqualizer::maxBars> offsets() const;
    bool isAnimating() const override;

private:
    double remaining() const;

    FrameTicker& ticker_;
    std::array<double, LiveEqualizer::maxBars> gaps_ {};
    Clock::TimePoint start_ {};
    bool easing_ = false;
};

} // namespace tessary
