#include "Pill/PillControlTiming.h"

#include "Theme/Animation.h"

#include <algorithm>

namespace tessary {

double PillControlTiming::recordingDotOpacity(double seconds, bool reduceMotion)
{
    if (reduceMotion) {
        return 1;
    }
    static const Animation pulse = Animation::easeInOut(0.55).repeatForever(true);
    return 1 - 0.75 * pulse.curveProgress(std::max(0.0, seconds)).value;
}

double PillControlTiming::cancelBarFraction(double seconds)
{
    return std::clamp(1 - seconds / 3, 0.0, 1.0);
}

double PillControlTiming::wiggle(double seconds, bool reduceMotion)
{
    if (reduceMotion) {
        return 0;
    }
    static const Animation rock = Animation::easeInOut(0.3).repeatForever(true);
    return rock.curveProgress(std::max(0.0, seconds)).value;
}

} // namespace tessary
