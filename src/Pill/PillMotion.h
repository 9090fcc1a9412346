#pragma once

#include "App/PillState.h"
#include "Theme/Animation.h"

namespace tessary {

// How the pill moves into a state: the animation of every change that follows a change of mode.
struct PillMotion {
    enum class Kind {
        // Reduced motion: a short ease-in-out for everything.
        reduced,
        // The critically damped spring back to the rest dot.
        popDown,
        // A hands-free take starting to process: a quick, decelerating curve.
        lockedProcessing,
        // A push-to-talk take starting to process.
        processing,
        // Landing the text: a short ease-out.
        settle,
        pop,
    };

    static Kind choose(
        PillState state, bool reduceMotion, bool processingStartedLocked, bool polishingSelection);
    static Animation animation(Kind kind);
};

} // namespace tessary
