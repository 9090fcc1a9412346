#include "Pill/MiniTessaryIcon.h"

#include "Theme/SVGPath.h"
#include "Theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace tessary {

void MiniTessaryIcon::paint(QPainter& painter, const QRectF& rect)
{
    painter.save();
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / 24, rect.height() / 24);
    painter.translate(12, 12);
    painter.rotate(38);
    painter.translate(-12, -12);
    painter.setPen(QPen(Theme::ink(), 2, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.setBrush(Theme::yellow());
    painter.drawPath(
        SVGPath::parse("M12 2 C14.6 3.2 15.5 5.4 15.5 7.8 L15.5 10.8 C15.5 12.02 14.52 13 13.3 13 "
                       "L10.7 13 C9.48 13 8.5 12.02 8.5 10.8 L8.5 7.8 C8.5 5.4 9.4 3.2 12 2 Z"));
    painter.setPen(QPen(Theme::ink(), 1.25, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(SVGPath::parse("M12 6.4L12 13"));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::ink());
    painter.drawPath(SVGPath::parse("M9.5 13h5L12 17.5Z"));
    painter.restore();
}

} // namespace tessary
