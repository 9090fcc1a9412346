#pragma once

#include <QMargins>

class QPainter;
class QRectF;

namespace tessary {

// The quiet capsule look of the small models-page tags: pale fill, a thin rule-coloured outline inside the
// edge, 2 pixels of padding above and below the content and 9 at the sides.
struct QuietCapsule {
    static QMargins padding() { return { 9, 2, 9, 2 }; }
    static void paint(QPainter& painter, const QRectF& frame);
};

} // namespace tessary
