#include "Pill/EqualizerLevelEasing.h"

#include "Theme/Animation.h"

#include <chrono>

namespace tessary {

namespace {

const Animation& equalizerEase()
{
    static const Animation ease = Animation::easeOut(EqualizerLevelEasing::duration);
    return ease;
}

} // namespace

EqualizerLevelEasing::EqualizerLevelEasing(FrameTicker& ticker)
    : ticker_(ticker)
{
}

EqualizerLevelEasing::~EqualizerLevelEasing()
{
    ticker_.forget(*this);
}

void EqualizerLevelEasing::levelChanged(float from, float to, double seconds, bool reduceMotion)
{
    std::array<double, LiveEqualizer::maxBars> left = offsets();
    for (int i = 0; i < LiveEqualizer::maxBars; ++i) {
        auto bar = static_cast<std::size_t>(i);
        double drawn = LiveEqualizer::height(i, seconds, from, reduceMotion) + left[bar];
        gaps_[bar] = drawn - LiveEqualizer::height(i, seconds, to, reduceMotion);
    }
    start_ = ticker_.clock().now();
    easing_ = true;
    ticker_.track(*this);
}

void EqualizerLevelEasing::reset()
{
    gaps_ = {};
    easing_ = false;
}

double EqualizerLevelEasing::remaining() const
{
    if (!easing_) {
        return 0;
    }
    double elapsed = std::chrono::duration<double>(ticker_.clock().now() - start_).count();
    Animation::Progress progress = equalizerEase().curveProgress(elapsed);
    return progress.finished ? 0.0 : 1 - progress.value;
}

std::array<double, LiveEqualizer::maxBars> EqualizerLevelEasing::offsets() const
{
    double left = remaining();
    std::array<double, LiveEqualizer::maxBars> result {};
    for (std::size_t i = 0; i < result.size(); ++i) {
        result[i] = gaps_[i] * left;
    }
    return result;
}

bool EqualizerLevelEasing::isAnimating() const
{
    return remaining() > 0;
}

} // namespace tessary
