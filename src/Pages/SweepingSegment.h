#pragma once

#include "Foundation/Clock.h"
#include "Theme/FrameTicker.h"

#include <QRectF>

#include <optional>

class QPainter;

namespace tessary {

// The endless sweep of a progress bar: an accent block `width` wide enters at the bar's left, crosses its
// `track` in 1.15 seconds, leaves at the right and starts again. Its place is a pure function of the Clock
// time since it came on screen; it asks for frames only while it is on screen.
class SweepingSegment final : public FrameTicker::Mover {
public:
    static constexpr double period = 1.15;

    SweepingSegment(FrameTicker& ticker, double width, double track);
    ~SweepingSegment();

    SweepingSegment(const SweepingSegment&) = delete;
    SweepingSegment& operator=(const SweepingSegment&) = delete;

    // The block's left edge after `elapsed` seconds: −width at the start of every run, track at its end.
    static double offset(double elapsedSeconds, double width, double track);

    // Starts afresh from the left; called when the segment comes on screen.
    void start();
    // Called when the segment leaves the screen: no more frames.
    void stop();
    void setGeometry(double width, double track);

    bool isAnimating() const override { return startedAt_.has_value(); }
    double width() const { return width_; }
    double track() const { return track_; }
    // The block's frame now, in the bar's coordinates, or an empty one while off screen.
    QRectF blockRect(double height) const;
    void paint(QPainter& painter, double height) const;

private:
    FrameTicker& ticker_;
    double width_;
    double track_;
    std::optional<Clock::TimePoint> startedAt_;
};

} // namespace tessary
