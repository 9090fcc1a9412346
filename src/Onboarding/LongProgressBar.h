#pragma once

#include "Theme/AnimatedValue.h"
#include "Theme/Animation.h"

#include <QColor>
#include <QWidget>

namespace tessary {

class FrameTicker;

namespace platform {
class Appearance;
} // namespace platform

// A thick capsule progress bar: a card-coloured track with an ink outline, filled from the leading edge by
// the fraction (clamped to 0…1; not-a-number counts as full). Every change of the fraction moves along a
// curve, or briefly when the desktop asks for reduced motion. Height fixed, width as offered.
class LongProgressBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 12;
    static constexpr double borderWidth = 2;

    // Ticker and appearance must outlive the bar.
    LongProgressBar(
        FrameTicker& ticker, platform::Appearance& appearance, QColor fill, QWidget* parent = nullptr);

    // The filled share for a fraction.
    static double clamped(double fraction);
    // The motion of a change of fraction.
    static Animation motion(bool reduceMotion);

    double fraction() const { return fraction_; }
    // Moves to the fraction; reads the reduce-motion setting each time.
    void setFraction(double fraction);
    // The filled share drawn now.
    double shownFraction() const { return shown_.value(); }
    bool isMoving() const { return shown_.isAnimating(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    platform::Appearance& appearance_;
    QColor fill_;
    double fraction_ = 0;
    AnimatedValue<double> shown_;
};

} // namespace tessary
