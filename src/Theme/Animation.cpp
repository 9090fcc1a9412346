#include "Theme/Animation.h"

#include <algorithm>
#include <cmath>

namespace tessary {

Animation Animation::timingCurve(double x1, double y1, double x2, double y2, double duration)
{
    return Animation(Curve { UnitBezier(x1, y1, x2, y2), duration });
}

Animation Animation::linear(double duration)
{
    return timingCurve(0, 0, 1, 1, duration);
}

Animation Animation::easeIn(double duration)
{
    return timingCurve(0.42, 0, 1, 1, duration);
}

Animation Animation::easeOut(double duration)
{
    return timingCurve(0, 0, 0.58, 1, duration);
}

Animation Animation::easeInOut(double duration)
{
    return timingCurve(0.42, 0, 0.58, 1, duration);
}

Animation Animation::spring(double response, double dampingFraction)
{
    return Animation(Spring(response, dampingFraction));
}

Animation Animation::repeatCount(int count, bool autoreverses) const
{
    Animation repeated = *this;
    repeated.plays_ = std::max(1, count);
    repeated.autoreverses_ = autoreverses;
    return repeated;
}

Animation Animation::repeatForever(bool autoreverses) const
{
    Animation repeated = *this;
    repeated.plays_ = std::nullopt;
    repeated.autoreverses_ = autoreverses;
    return repeated;
}

Animation::Progress Animation::curveProgress(double seconds) const
{
    const auto& [curve, duration] = std::get<Curve>(kind_);
    // A nanosecond of slack, the clock's resolution, keeps rounding from adding a frame at the end.
    if (duration <= 0 || (plays_ && seconds + 1e-9 >= duration * *plays_)) {
        return { 1, 0, true };
    }
    double elapsed = std::max(0.0, seconds);
    double play = std::floor(elapsed / duration);
    double local = elapsed / duration - play;
    bool backwards = autoreverses_ && static_cast<long long>(play) % 2 == 1;
    if (backwards) {
        local = 1 - local;
    }
    double rate = curve.slope(local) / duration;
    return { curve.value(local), backwards ? -rate : rate, false };
}

} // namespace tessary
