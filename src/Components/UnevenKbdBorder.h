#pragma once

#include <QRectF>

class QPainter;

namespace tessary {

// The key cap's outline: 1.5 pixels all round, and a 3-pixel stroke of which only the lowest 4 pixels show,
// so the bottom edge is heavier and thins up the sides.
struct UnevenKbdBorder {
    static void paint(QPainter& painter, const QRectF& cap);
};

} // namespace tessary
