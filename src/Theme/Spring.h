#pragma once

namespace tessary {

// A damped spring of unit mass pulling a value to its target, solved analytically. Its stiffness comes from
// the response (the period of the undamped oscillation, ω₀ = 2π / response); a damping fraction below 1
// overshoots, 1 is critically damped.
class Spring {
public:
    struct Motion {
        double displacement;
        double velocity;
    };

    Spring(double response, double dampingFraction);

    // The displacement from the target and the velocity `seconds` after starting with the given ones.
    Motion at(double seconds, double displacement, double velocity) const;
    // From when the motion stays within a thousandth of its starting amplitude.
    double settlingTime() const { return settlingTime_; }

    double response() const { return response_; }
    double dampingFraction() const { return damping_; }

    friend bool operator==(const Spring& a, const Spring& b)
    {
        return a.response_ == b.response_ && a.damping_ == b.damping_;
    }

private:
    double response_;
    double damping_;
    double omega_;
    double settlingTime_;
};

} // namespace tessary
