#include "Theme/FittedText.h"

#include <QFontMetricsF>

#include <algorithm>

namespace tessary {

namespace {

double widthOf(const QString& text, const QFont& font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

QFont scaled(const QFont& font, double scale)
{
    QFont smaller = font;
    smaller.setPointSizeF(font.pointSizeF() * scale);
    return smaller;
}

} // namespace

FittedText FittedText::fit(const QString& text, const QFont& font, double width, double minimumScale)
{
    double natural = widthOf(text, font);
    if (natural <= width) {
        return { font, text };
    }
    double floor = std::clamp(minimumScale, 0.1, 1.0);
    // Widths grow nearly in proportion to the size; the loop corrects the rounding of the glyph metrics.
    double scale = std::max(floor, width / natural);
    while (scale > floor && widthOf(text, scaled(font, scale)) > width) {
        scale = std::max(floor, scale - 0.01);
    }
    QFont smaller = scaled(font, scale);
    if (widthOf(text, smaller) <= width) {
        return { smaller, text };
    }
    return { smaller, QFontMetricsF(smaller).elidedText(text, Qt::ElideRight, width) };
}

} // namespace tessary
