#pragma once

#include <QColor>

#include <optional>

namespace tessary {

// The look of the small outlined icon button: muted at rest, ink and a tinted fill under the pointer,
// nudged half a pixel while pressed. Without a width the button hugs its label plus padding.
struct IconButtonStyle {
    std::optional<double> width;

    // `hover` runs from 0 (at rest) to 1 (under the pointer).
    static QColor labelColor(double hover);
    static QColor fill(double hover);
    static QColor outline(double hover);
    static double displacement(bool pressed) { return pressed ? 0.5 : 0; }
    // The control's width for a label of `labelWidth`.
    double controlWidth(double labelWidth) const;
};

} // namespace tessary
