#include "Components/DashedVLine.h"

#include <QPainter>

namespace tessary {

void DashedVLine::paint(QPainter& painter, const QRectF& frame) const
{
    painter.save();
    QPen pen(color, 1.5, Qt::CustomDashLine, Qt::FlatCap);
    // Dash lengths are in units of the pen's width.
    pen.setDashPattern({ 3 / 1.5, 3 / 1.5 });
    painter.setPen(pen);
    double x = frame.left() + 1;
    painter.drawLine(QPointF(x, frame.top()), QPointF(x, frame.bottom()));
    painter.restore();
}

} // namespace tessary
