#pragma once

#include "Foundation/Clock.h"

#include <QRectF>
#include <QString>

class QPainter;

namespace tessary {

// The copy offer's dismiss ring: a grey circle, an ink arc of the time left that starts at twelve o'clock,
// and a cross. It redraws on ticks of 0.05 s, or of a second with reduced motion.
struct CopyOfferCountdown {
    static constexpr double lifetime = 5.5;
    static constexpr double side = 28;

    // The tick the ring shows at `now`, for an offer that started at `startedAt`.
    static Clock::TimePoint tickAt(Clock::TimePoint startedAt, Clock::TimePoint now, bool reduceMotion);
    // "Closes in N seconds", N whole and never below 1.
    static QString accessibleValue(double remaining);
    static void paint(QPainter& painter, const QRectF& rect, double remaining, bool reduceMotion);
};

} // namespace tessary
