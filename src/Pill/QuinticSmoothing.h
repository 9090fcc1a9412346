#pragma once

#include <algorithm>

namespace tessary {

// The smooth step 6u⁵ − 15u⁴ + 10u³ of u clamped to 0…1: flat at both ends, so drawings ease in and out.
struct QuinticSmoothing {
    static double clamp(double u) { return std::clamp(u, 0.0, 1.0); }
    static double at(double u)
    {
        double c = clamp(u);
        return c * c * c * (c * (c * 6 - 15) + 10);
    }
};

} // namespace tessary
