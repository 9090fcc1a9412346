#pragma once

#include <QRectF>

class QPainter;

namespace tessary {

// The yellow padlock of the hands-free recording pill, drawn from a 24-unit box into a rectangle.
struct PadlockIcon {
    static void paint(QPainter& painter, const QRectF& rect);
};

} // namespace tessary
