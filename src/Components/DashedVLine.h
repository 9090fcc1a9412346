#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace tessary {

// A vertical dashed line 1 pixel in from the frame's leading edge: 1.5 wide, 3 drawn and 3 left out from
// the top, flat ends. In a 2-pixel frame it sits in the middle.
struct DashedVLine {
    QColor color;

    void paint(QPainter& painter, const QRectF& frame) const;
};

} // namespace tessary
