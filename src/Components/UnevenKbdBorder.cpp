#include "Components/UnevenKbdBorder.h"

#include "Components/KitPaint.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"

#include <QPainter>

namespace tessary {

void UnevenKbdBorder::paint(QPainter& painter, const QRectF& cap)
{
    const double radius = Theme::Metrics::kbdRadius;
    const double bottom = Theme::Metrics::kbdBorderBottom;
    KitPaint::outline(painter, cap, radius, Theme::ink(), 1.5);
    painter.save();
    painter.setClipRect(
        QRectF(cap.left(), cap.bottom() - (bottom + 1), cap.width(), bottom + 1), Qt::IntersectClip);
    KitPaint::outline(painter, cap, radius, Theme::ink(), bottom);
    painter.restore();
}

} // namespace tessary
