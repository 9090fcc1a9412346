#pragma once

#include "Theme/Spring.h"
#include "Theme/UnitBezier.h"

#include <optional>
#include <variant>

namespace tessary {

// How a value moves to a new target: along a timing curve over a duration (optionally repeated, forwards or
// back and forth), or by a spring.
class Animation {
public:
    struct Curve {
        UnitBezier curve;
        double duration;
    };

    // Where an animation stands after some time: the eased progress from the start (0) to the target (1),
    // its rate per second, and whether the motion is over.
    struct Progress {
        double value;
        double rate;
        bool finished;
    };

    static Animation timingCurve(double x1, double y1, double x2, double y2, double duration);
    static Animation linear(double duration);
    static Animation easeIn(double duration);
    static Animation easeOut(double duration);
    static Animation easeInOut(double duration);
    static Animation spring(double response, double dampingFraction);

    // Plays a curve `count` times in all; with `autoreverses` every second play runs backwards.
    Animation repeatCount(int count, bool autoreverses) const;
    Animation repeatForever(bool autoreverses) const;

    bool isSpring() const { return std::holds_alternative<Spring>(kind_); }
    const Spring* springParameters() const { return std::get_if<Spring>(&kind_); }
    // A curve's progress `seconds` after it started. Not for springs, which move from value and velocity.
    Progress curveProgress(double seconds) const;

private:
    explicit Animation(std::variant<Curve, Spring> kind)
        : kind_(kind)
    {
    }

    std::variant<Curve, Spring> kind_;
    // Plays of a curve in all; none for without end.
    std::optional<int> plays_ = 1;
    bool autoreverses_ = false;
};

} // namespace tessary
