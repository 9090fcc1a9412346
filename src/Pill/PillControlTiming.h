#pragma once

namespace tessary {

// The pill controls' timed looks as functions of the seconds since the control came on screen.
struct PillControlTiming {
    // The recording dot's opacity: from 1 to 0.25 and back, 0.55 s each way; solid with reduced motion.
    static double recordingDotOpacity(double seconds, bool reduceMotion);
    // The remaining fraction of the cancel line, from 1 to 0 over 3 s.
    static double cancelBarFraction(double seconds);
    // How far the wiggling icon has rocked, 0…1, back and forth every 0.3 s; still with reduced motion.
    static double wiggle(double seconds, bool reduceMotion);
    // The scale of a chip at a hover amount 0…1.
    static double chipScale(double hover, bool reduceMotion)
    {
        return reduceMotion ? 1.0 : 1.0 + 0.06 * hover;
    }
    static double promptActionScale(double hover, bool reduceMotion)
    {
        return reduceMotion ? 1.0 : 1.0 + 0.05 * hover;
    }
    static double lockButtonScale(double hover, bool reduceMotion)
    {
        return reduceMotion ? 1.0 : 1.0 + 0.14 * hover;
    }
};

} // namespace tessary
