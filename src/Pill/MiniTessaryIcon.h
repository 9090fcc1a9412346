#pragma once

#include <QRectF>

class QPainter;

namespace tessary {

// The small brand nib of the pill, tilted 38 degrees, drawn from a 24-unit box into a square rectangle.
struct MiniTessaryIcon {
    static void paint(QPainter& painter, const QRectF& rect);
};

} // namespace tessary
