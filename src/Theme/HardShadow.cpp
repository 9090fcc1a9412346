#include "Theme/HardShadow.h"

#include "Theme/ContinuousRoundedRect.h"

#include <QPainter>

namespace tessary {

void HardShadow::paint(QPainter& painter, const QRectF& content) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(ContinuousRoundedRect { content.translated(x, y), radius }.path());
    painter.restore();
}

} // namespace tessary
