#include "Shell/MenuBarIcon.h"

#include "Platform/Tray/NamedPixmapIconEngine.h"
#include "Theme/SVGPath.h"
#include "Theme/Symbol.h"
#include "Theme/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QStandardPaths>

#include <utility>
#include <vector>

namespace tessary::MenuBarIcon {

namespace {

const QColor disc { 0xF4, 0xF4, 0xF5 };
constexpr double discEdge = 1;
// The three rounded level bars of the glyph, and the growth about the centre that fills the symbolic icon.
constexpr QRectF bars[] = { { 5, 6.5, 2, 5 }, { 8, 4, 2, 10 }, { 11, 6.5, 2, 5 } };
constexpr double barRadius = 1;
constexpr double symbolicGrowth = 1.6;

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
    for (const QRectF& bar : bars) {
        painter.drawRoundedRect(bar, barRadius, barRadius);
    }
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
    painter.setPen(QPen(Theme::ink(), discEdge));
    painter.setBrush(disc);
    painter.drawEllipse(QRectF(discEdge, discEdge, side - 2 * discEdge, side - 2 * discEdge));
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
    std::vector<QPixmap> pixmaps;
    for (const int pixels : pixmapSides) {
        QImage image = badged ? warning(pixels / side) : plain(pixels / side);
        image.setDevicePixelRatio(1);
        pixmaps.push_back(QPixmap::fromImage(image));
    }
    const bool named = !badged
        && !QStandardPaths::locate(QStandardPaths::GenericDataLocation, QString::fromLatin1(symbolicFile))
                .isEmpty();
    return QIcon(new platform::NamedPixmapIconEngine(
        named ? QString::fromLatin1(symbolicName) : QString(), std::move(pixmaps)));
}

QString symbolicSvg()
{
    QString shapes;
    for (const QRectF& bar : bars) {
        shapes += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\"/>")
                      .arg(bar.x())
                      .arg(bar.y())
                      .arg(bar.width())
                      .arg(bar.height())
                      .arg(barRadius);
    }
    // The colour class is the one KDE panels recolour; GNOME recolours any symbolic icon.
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 %1 %1\">"
        "<style>.ColorScheme-Text { color: #2e3436; }</style>"
        "<g class=\"ColorScheme-Text\" fill=\"currentColor\" "
        "transform=\"translate(%2 %2) scale(%3) translate(-%2 -%2)\">%4</g></svg>\n")
        .arg(side)
        .arg(side / 2)
        .arg(symbolicGrowth)
        .arg(shapes);
}

} // namespace tessary::MenuBarIcon
