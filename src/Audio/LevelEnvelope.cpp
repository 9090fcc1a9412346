#include "Audio/LevelEnvelope.h"

#include <algorithm>
#include <cmath>

namespace tessary {

float LevelEnvelope::apply(float target, double dt)
{
    target = std::isnan(target) ? 0.0f : std::clamp(target, 0.0f, 1.0f);
    double constant = target > value ? attack : decay;
    float k = constant <= 0 ? 1.0f : float(1.0 - std::exp(-dt / constant));
    value += (target - value) * k;
    if (value < 0.0005f) {
        value = 0;
    }
    return value;
}

} // namespace tessary
