#pragma once

#include <QColor>
#include <QRectF>

#include <algorithm>

class QPainter;

namespace tessary {

// The kit's one way of drawing a plaque: a continuous-cornered shape filled, then outlined with the stroke
// lying inside the shape's edge.
struct KitPaint {
    static void fill(QPainter& painter, const QRectF& rect, double radius, const QColor& color);
    static void outline(
        QPainter& painter, const QRectF& rect, double radius, const QColor& color, double width);
    static void plaque(QPainter& painter, const QRectF& rect, double radius, const QColor& fill,
        const QColor& outline, double width);
    // A colour between two, `amount` 0 to 1 (clamped).
    static QColor mix(const QColor& from, const QColor& to, double amount);
    static double capsuleRadius(const QRectF& rect) { return std::min(rect.width(), rect.height()) / 2; }
};

} // namespace tessary
