#pragma once

#include <QString>

class QPainter;
class QPointF;

namespace tessary {

// The brand mark: a yellow pen nib writing a blue wave, drawn on a 48-unit grid scaled to size × size.
struct WMMark {
    // The side of the square, device-independent pixels.
    double size;

    void paint(QPainter& painter, const QPointF& origin) const;
    // The nib alone, in the mark's 48-unit space with the painter already placed and scaled.
    static void paintNib(QPainter& painter);
    // The mark as SVG elements in its 48-unit space: the shapes, strokes and colours that paint draws.
    static QString svgElements();
};

} // namespace tessary
