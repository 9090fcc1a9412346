#include "Components/KitPaint.h"

#include "Theme/ContinuousRoundedRect.h"

#include <QPainter>

#include <algorithm>

namespace tessary {

void KitPaint::fill(QPainter& painter, const QRectF& rect, double radius, const QColor& color)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(ContinuousRoundedRect { rect, radius }.path());
    painter.restore();
}

void KitPaint::outline(
    QPainter& painter, const QRectF& rect, double radius, const QColor& color, double width)
{
    double half = width / 2;
    painter.save();
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(
        ContinuousRoundedRect { rect.adjusted(half, half, -half, -half), std::max(0.0, radius - half) }
            .path());
    painter.restore();
}

void KitPaint::plaque(QPainter& painter, const QRectF& rect, double radius, const QColor& fillColor,
    const QColor& outlineColor, double width)
{
    fill(painter, rect, radius, fillColor);
    outline(painter, rect, radius, outlineColor, width);
}

QColor KitPaint::mix(const QColor& from, const QColor& to, double amount)
{
    double t = std::clamp(amount, 0.0, 1.0);
    auto channel = [t](double a, double b) { return a + (b - a) * t; };
    return QColor::fromRgbF(static_cast<float>(channel(from.redF(), to.redF())),
        static_cast<float>(channel(from.greenF(), to.greenF())),
        static_cast<float>(channel(from.blueF(), to.blueF())),
        static_cast<float>(channel(from.alphaF(), to.alphaF())));
}

} // namespace tessary
