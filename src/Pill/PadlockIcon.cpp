#include "Pill/PadlockIcon.h"

#include "Theme/SVGPath.h"
#include "Theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace tessary {

void PadlockIcon::paint(QPainter& painter, const QRectF& rect)
{
    painter.save();
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / 24, rect.height() / 24);
    // The painter works in box units, so the 2-unit line widths scale with the icon.
    constexpr double width = 2;
    painter.setPen(QPen(Theme::ink(), width));
    painter.setBrush(Theme::yellow());
    painter.drawPath(
        SVGPath::parse("M8.6 10.2H15.4A2.6 2.6 0 0 1 18 12.8V16.9A2.6 2.6 0 0 1 15.4 19.5H8.6A2.6 2.6 "
                       "0 0 1 6 16.9V12.8A2.6 2.6 0 0 1 8.6 10.2Z"));
    painter.setPen(QPen(Theme::ink(), width, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(SVGPath::parse("M8 10.2V7.6a4 4 0 0 1 8 0v2.6"));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::ink());
    painter.drawPath(SVGPath::parse("M13.6 14.8a1.6 1.6 0 1 1 -3.2 0 1.6 1.6 0 0 1 3.2 0Z"));
    painter.restore();
}

} // namespace tessary
