#include "Theme/Spring.h"

#include <cmath>
#include <numbers>

namespace tessary {

namespace {

// The decay of the slowest term of the motion, relative to its start.
double envelope(double omega, double damping, double t)
{
    if (damping >= 1) {
        double rate = omega * (damping - std::sqrt(damping * damping - 1));
        return std::exp(-rate * t) * (1 + omega * t);
    }
    return std::exp(-damping * omega * t) * (1 + omega * t);
}

} // namespace

Spring::Spring(double response, double dampingFraction)
    : response_(response)
    , damping_(dampingFraction)
    , omega_(2 * std::numbers::pi / response)
{
    double t = 0;
    while (envelope(omega_, damping_, t) > 1e-3 && t < 60) {
        t += 0.001;
    }
    settlingTime_ = t;
}

Spring::Motion Spring::at(double t, double x0, double v0) const
{
    double w = omega_;
    if (damping_ < 1) {
        double wd = w * std::sqrt(1 - damping_ * damping_);
        double decay = std::exp(-damping_ * w * t);
        double a = x0;
        double b = (v0 + damping_ * w * x0) / wd;
        double c = std::cos(wd * t), s = std::sin(wd * t);
        double x = decay * (a * c + b * s);
        double v = decay * ((b * wd - damping_ * w * a) * c - (a * wd + damping_ * w * b) * s);
        return { x, v };
    }
    if (damping_ == 1) {
        double decay = std::exp(-w * t);
        double b = v0 + w * x0;
        return { decay * (x0 + b * t), decay * (b - w * (x0 + b * t)) };
    }
    double root = w * std::sqrt(damping_ * damping_ - 1);
    double r1 = -damping_ * w + root, r2 = -damping_ * w - root;
    double c2 = (v0 - r1 * x0) / (r2 - r1);
    double c1 = x0 - c2;
    double e1 = std::exp(r1 * t), e2 = std::exp(r2 * t);
    return { c1 * e1 + c2 * e2, c1 * r1 * e1 + c2 * r2 * e2 };
}

} // namespace tessary
