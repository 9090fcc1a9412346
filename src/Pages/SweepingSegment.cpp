#include "Pages/SweepingSegment.h"

#include "Theme/Theme.h"

#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tessary {

SweepingSegment::SweepingSegment(FrameTicker& ticker, double width, double track)
    : ticker_(ticker)
    , width_(width)
    , track_(track)
{
}

SweepingSegment::~SweepingSegment()
{
    ticker_.forget(*this);
}

double SweepingSegment::offset(double elapsedSeconds, double width, double track)
{
    double phase = std::fmod(std::max(elapsedSeconds, 0.0), period) / period;
    return -width + phase * (track + width);
}

void SweepingSegment::start()
{
    startedAt_ = ticker_.clock().now();
    ticker_.track(*this);
}

void SweepingSegment::stop()
{
    startedAt_.reset();
    ticker_.forget(*this);
}

void SweepingSegment::setGeometry(double width, double track)
{
    width_ = width;
    track_ = track;
}

QRectF SweepingSegment::blockRect(double height) const
{
    if (!startedAt_) {
        return {};
    }
    double elapsed = std::chrono::duration<double>(ticker_.clock().now() - *startedAt_).count();
    return { offset(elapsed, width_, track_), 0, width_, height };
}

void SweepingSegment::paint(QPainter& painter, double height) const
{
    painter.fillRect(blockRect(height), Theme::accent());
}

} // namespace tessary
