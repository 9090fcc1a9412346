#include "Pill/XGlyph.h"

#include <QPainter>

namespace tessary {

void XGlyph::paint(QPainter& painter, const QRectF& rect) const
{
    auto at = [&rect](double fx, double fy) {
        return QPointF(rect.x() + fx * rect.width(), rect.y() + fy * rect.height());
    };
    painter.save();
    painter.setPen(QPen(color, lineWidth(rect.width()), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(at(0.28, 0.28), at(0.72, 0.72));
    painter.drawLine(at(0.72, 0.28), at(0.28, 0.72));
    painter.restore();
}

} // namespace tessary
