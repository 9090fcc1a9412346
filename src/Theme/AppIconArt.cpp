#include "Theme/AppIconArt.h"

#include "Theme/Theme.h"
#include "Theme/WMMark.h"

#include <QPainter>
#include <QPen>
#include <QRectF>

namespace tessary::AppIconArt {

namespace {

constexpr double grid = 48;
// The tile, and the mark shrunk about the centre to sit inside its edge.
const QRectF tile(2.5, 2.5, 43, 43);
constexpr double tileRadius = 11;
constexpr double edge = 2.5;
constexpr double markScale = 0.8;
constexpr double markInset = grid * (1 - markScale) / 2;

} // namespace

QImage image(int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixels / grid, pixels / grid);
    painter.setPen(QPen(Theme::ink(), edge));
    painter.setBrush(Theme::card());
    painter.drawRoundedRect(tile, tileRadius, tileRadius);
    painter.translate(markInset, markInset);
    painter.scale(markScale, markScale);
    WMMark { grid }.paint(painter, QPointF());
    return image;
}

QString svg()
{
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" viewBox=\"0 0 48 48\">"
        "<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"%6\" stroke=\"%7\" "
        "stroke-width=\"%8\"/><g transform=\"translate(%9 %9) scale(%10)\">%11</g></svg>\n")
        .arg(tile.x())
        .arg(tile.y())
        .arg(tile.width())
        .arg(tile.height())
        .arg(tileRadius)
        .arg(Theme::card().name(), Theme::ink().name())
        .arg(edge)
        .arg(markInset)
        .arg(markScale)
        .arg(WMMark::svgElements());
}

} // namespace tessary::AppIconArt
