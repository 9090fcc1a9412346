#pragma once

#include "App/WMIcon.h"

#include <QColor>
#include <QPointF>

class QPainter;

namespace tessary {

// Draws a line icon at a size and colour: its paths scaled from the view box to size × size, strokes growing
// with the icon.
struct WMIconView {
    const WMIcon& icon;
    // The side of the square, device-independent pixels.
    double size;
    QColor color;

    // Draws the icon with its top-left corner at `origin`.
    void paint(QPainter& painter, QPointF origin = {}) const;
    // The stroke width of a path of `strokeWidth` units at this size.
    double strokeWidthFor(double strokeWidth) const { return strokeWidth * size / icon.viewBox(); }
};

} // namespace tessary
