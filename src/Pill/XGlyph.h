#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace tessary {

// A cross of two round-capped strokes across the middle of its rectangle, never thinner than 1.2 px.
struct XGlyph {
    QColor color;

    static double lineWidth(double width) { return width * 0.12 > 1.2 ? width * 0.12 : 1.2; }
    void paint(QPainter& painter, const QRectF& rect) const;
};

} // namespace tessary
