#include "Theme/UnitBezier.h"

#include <algorithm>
#include <cmath>

namespace tessary {

namespace {

// One coordinate of the curve, with end points 0 and 1, at parameter s.
double coordinate(double p1, double p2, double s)
{
    double t = 1 - s;
    return 3 * t * t * s * p1 + 3 * t * s * s * p2 + s * s * s;
}

double derivative(double p1, double p2, double s)
{
    double t = 1 - s;
    return 3 * t * t * p1 + 6 * t * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

} // namespace

double UnitBezier::parameterFor(double x) const
{
    // Newton's method converges in a few steps where the curve is not flat; bisection covers the rest.
    double s = x;
    for (int i = 0; i < 8; ++i) {
        double error = coordinate(x1_, x2_, s) - x;
        if (std::abs(error) < 1e-9) {
            return s;
        }
        double d = derivative(x1_, x2_, s);
        if (std::abs(d) < 1e-7) {
            break;
        }
        s = std::clamp(s - error / d, 0.0, 1.0);
    }
    double low = 0, high = 1;
    s = x;
    for (int i = 0; i < 60 && high - low > 1e-12; ++i) {
        s = (low + high) / 2;
        (coordinate(x1_, x2_, s) < x ? low : high) = s;
    }
    return s;
}

double UnitBezier::value(double progress) const
{
    double x = std::clamp(progress, 0.0, 1.0);
    if (x == 0 || x == 1) {
        return x;
    }
    return coordinate(y1_, y2_, parameterFor(x));
}

double UnitBezier::slope(double progress) const
{
    double s = parameterFor(std::clamp(progress, 0.0, 1.0));
    double dx = derivative(x1_, x2_, s);
    return dx == 0 ? 0 : derivative(y1_, y2_, s) / dx;
}

} // namespace tessary
