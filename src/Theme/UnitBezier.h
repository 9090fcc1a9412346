#pragma once

namespace tessary {

// A cubic Bézier timing curve from (0, 0) to (1, 1) through two control points. The curve's x is time and
// must not go back; its y may leave 0…1 (an overshoot).
class UnitBezier {
public:
    constexpr UnitBezier(double x1, double y1, double x2, double y2)
        : x1_(x1)
        , y1_(y1)
        , x2_(x2)
        , y2_(y2)
    {
    }

    // The curve's y where its x is `progress` (clamped to 0…1).
    double value(double progress) const;
    // The slope dy/dx there.
    double slope(double progress) const;

    friend bool operator==(const UnitBezier&, const UnitBezier&) = default;

private:
    double parameterFor(double x) const;

    double x1_;
    double y1_;
    double x2_;
    double y2_;
};

} // namespace tessary
