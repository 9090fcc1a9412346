#include "Components/KitChipText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tessary {

QSize KitChipText::paddedSize(const QString& text, const QFont& font, double padH, double padV)
{
    QFontMetricsF metrics(font);
    return { static_cast<int>(std::ceil(metrics.horizontalAdvance(text) + 2 * padH)),
        static_cast<int>(std::ceil(metrics.height() + 2 * padV)) };
}

void KitChipText::paint(
    QPainter& painter, const QRectF& area, const QString& text, const QFont& font, const QColor& color)
{
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(area, Qt::AlignCenter, text);
}

} // namespace tessary
