#pragma once

#include "Foundation/Clock.h"
#include "Theme/Animation.h"
#include "Theme/FrameTicker.h"

#include <chrono>
#include <optional>

namespace tessary {

// A value that moves to its targets by an Animation, read at the Clock's now. T is a vector value: it adds,
// subtracts and scales by a double (double, QPointF, QSizeF). A new target while moving starts from the
// current value, and a spring also keeps the current velocity, so the motion neither jumps nor kinks.
template <typename T> class AnimatedValue final : public FrameTicker::Mover {
public:
    AnimatedValue(FrameTicker& ticker, T initial)
        : ticker_(ticker)
        , from_(initial)
        , target_(initial)
        , velocity_(initial * 0.0)
    {
    }

    ~AnimatedValue() { ticker_.forget(*this); }

    AnimatedValue(const AnimatedValue&) = delete;
    AnimatedValue& operator=(const AnimatedValue&) = delete;

    // Moves to the target by the animation, from where the value is now.
    void animateTo(T target, const Animation& animation)
    {
        auto now = ticker_.clock().now();
        T value = valueAt(now);
        T velocity = velocityAt(now);
        from_ = value;
        velocity_ = velocity;
        target_ = target;
        start_ = now;
        animation_ = animation;
        ticker_.track(*this);
    }

    // Stands at the value at once.
    void set(T value)
    {
        from_ = target_ = value;
        velocity_ = value * 0.0;
        animation_.reset();
    }

    T value() const { return valueAt(ticker_.clock().now()); }
    // Change per second.
    T velocity() const { return velocityAt(ticker_.clock().now()); }
    T target() const { return target_; }
    bool isAnimating() const override { return animation_ && !finishedAt(ticker_.clock().now()); }

private:
    double elapsed(Clock::TimePoint now) const { return std::chrono::duration<double>(now - start_).count(); }

    bool finishedAt(Clock::TimePoint now) const
    {
        if (const Spring* spring = animation_->springParameters()) {
            return elapsed(now) >= spring->settlingTime();
        }
        return animation_->curveProgress(elapsed(now)).finished;
    }

    T valueAt(Clock::TimePoint now) const
    {
        if (!animation_ || finishedAt(now)) {
            return target_;
        }
        if (const Spring* spring = animation_->springParameters()) {
            auto [x, v] = motion(*spring, now);
            return target_ + (from_ - target_) * x + velocity_ * v;
        }
        return from_ + (target_ - from_) * animation_->curveProgress(elapsed(now)).value;
    }

    T velocityAt(Clock::TimePoint now) const
    {
        if (!animation_ || finishedAt(now)) {
            return target_ * 0.0;
        }
        if (const Spring* spring = animation_->springParameters()) {
            auto [x, v] = motionRates(*spring, now);
            return (from_ - target_) * x + velocity_ * v;
        }
        return (target_ - from_) * animation_->curveProgress(elapsed(now)).rate;
    }

    // The spring's motion is linear in its start: the displacement is x·d₀ + v·v₀ for the pairs below.
    std::pair<double, double> motion(const Spring& spring, Clock::TimePoint now) const
    {
        double t = elapsed(now);
        return { spring.at(t, 1, 0).displacement, spring.at(t, 0, 1).displacement };
    }

    std::pair<double, double> motionRates(const Spring& spring, Clock::TimePoint now) const
    {
        double t = elapsed(now);
        return { spring.at(t, 1, 0).velocity, spring.at(t, 0, 1).velocity };
    }

    FrameTicker& ticker_;
    T from_;
    T target_;
    T velocity_;
    Clock::TimePoint start_ {};
    std::optional<Animation> animation_;
};

} // namespace tessary
