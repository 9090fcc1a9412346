#include "Pill/CopyOfferCountdown.h"

#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tessary {

Clock::TimePoint CopyOfferCountdown::tickAt(
    Clock::TimePoint startedAt, Clock::TimePoint now, bool reduceMotion)
{
    if (now <= startedAt) {
        return now;
    }
    Clock::Duration step = reduceMotion ? Clock::Duration(std::chrono::seconds(1))
                                        : Clock::Duration(std::chrono::milliseconds(50));
    return startedAt + (now - startedAt) / step * step;
}

QString CopyOfferCountdown::accessibleValue(double remaining)
{
    int seconds = std::max(static_cast<int>(std::ceil(remaining)), 1);
    return QCoreApplication::translate("CopyOfferCountdown", "Closes in %1 seconds").arg(seconds);
}

void CopyOfferCountdown::paint(QPainter& painter, const QRectF& rect, double remaining, bool reduceMotion)
{
    painter.save();
    QRectF ring = rect.adjusted(1, 1, -1, -1);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::line(), 2, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(ring);
    double fraction = std::clamp(remaining / lifetime, 0.0, 1.0);
    if (!reduceMotion && fraction > 0) {
        painter.setPen(QPen(Theme::ink(), 2, Qt::SolidLine, Qt::RoundCap));
        // Qt's angles run anticlockwise in sixteenths of a degree; the arc runs clockwise from twelve.
        painter.drawArc(ring, 90 * 16, -static_cast<int>(std::lround(fraction * 360 * 16)));
    }
    painter.setPen(Theme::ink());
    painter.setFont(Typography::font(Typography::Family::inter, 12.5, Typography::bold));
    painter.drawText(rect, Qt::AlignCenter, QString::fromUtf8("\u2715"));
    painter.restore();
}

} // namespace tessary
