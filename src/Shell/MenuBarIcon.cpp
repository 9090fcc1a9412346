#include "Shell/MenuBarIcon.h"

#include "Theme/SVGPath.h"
#include "Theme/Symbol.h"
#include "Theme/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tessary::MenuBarIcon {

namespace {

const QColor disc { 0xF4, 0xF4, 0xF5 };

QImage canvas(double devicePixelRatio)
{
    const int pixels = qRound(side * devicePixelRatio);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

// Three rounded level bars, drawn in any colour and then inked through source-atop.
QImage glyph(double devicePixelRatio)
{
    QImage layer = canvas(devicePixelRatio);
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(QRectF(5, 6.5, 2, 5), 1, 1);
    painter.drawRoundedRect(QRectF(8, 4, 2, 10), 1, 1);
    painter.drawRoundedRect(QRectF(11, 6.5, 2, 5), 1, 1);
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(QRectF(0, 0, side, side), Theme::ink());
    return layer;
}

void drawBadge(QPainter& painter, const QRectF& rect)
{
    const auto* symbol = Symbol::named("exclamationmark.triangle.fill");
    if (symbol == nullptr || symbol->paths().empty()) {
        return;
    }
    QPainterPath shape = SVGPath::parse(symbol->paths().front().d);
    shape.setFillRule(Qt::OddEvenFill);
    const double scale = rect.width() / symbol->viewBox();
    QTransform toRect;
    toRect.translate(rect.x(), rect.y());
    toRect.scale(scale, scale);
    shape = toRect.map(shape);
    const auto outline = shape.toSubpathPolygons();
    QPainterPath triangle;
    triangle.addPolygon(outline.front());
    painter.fillPath(triangle, Qt::white);
    painter.fillPath(shape, Theme::bad());
}

} // namespace

QRectF badgeRect(QSizeF badgeSize)
{
    const double aspect = badgeSize.width() / badgeSize.height();
    const QSizeF size
        = aspect >= 1 ? QSizeF(badgeExtent, badgeExtent / aspect) : QSizeF(badgeExtent * aspect, badgeExtent);
    return QRectF(QPointF(side - size.width(), side - size.height()), size);
}

QImage plain(double devicePixelRatio)
{
    QImage image = canvas(devicePixelRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(QRectF(0.5, 0.5, side - 1, side - 1));
    painter.drawImage(QRectF(0, 0, side, side), glyph(devicePixelRatio));
    return image;
}

QImage warning(double devicePixelRatio)
{
    QImage image = plain(devicePixelRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF badge = badgeRect(QSizeF(1, 1));
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(badge.adjusted(-badgeRing, -badgeRing, badgeRing, badgeRing));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    drawBadge(painter, badge);
    return image;
}

QIcon icon(bool badged)
{
    QIcon result;
    for (const double ratio : { 1.0, 2.0 }) {
        result.addPixmap(QPixmap::fromImage(badged ? warning(ratio) : plain(ratio)));
    }
    return result;
}

} // namespace tessary::MenuBarIcon
