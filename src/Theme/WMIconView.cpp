#include "Theme/WMIconView.h"

#include "Theme/SVGPath.h"

#include <QPainter>
#include <QPen>
#include <QTransform>

namespace tessary {

namespace {

Qt::PenCapStyle penCap(WMIconPath::Cap cap)
{
    switch (cap) {
    case WMIconPath::Cap::round:
        return Qt::RoundCap;
    case WMIconPath::Cap::square:
        return Qt::SquareCap;
    case WMIconPath::Cap::butt:
        break;
    }
    return Qt::FlatCap;
}

Qt::PenJoinStyle penJoin(WMIconPath::Join join)
{
    switch (join) {
    case WMIconPath::Join::round:
        return Qt::RoundJoin;
    case WMIconPath::Join::bevel:
        return Qt::BevelJoin;
    case WMIconPath::Join::miter:
        break;
    }
    return Qt::MiterJoin;
}

} // namespace

void WMIconView::paint(QPainter& painter, QPointF origin) const
{
    double scale = size / icon.viewBox();
    QTransform toCanvas
        = QTransform::fromScale(scale, scale) * QTransform::fromTranslate(origin.x(), origin.y());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const WMIconPath& part : icon.paths()) {
        if (part.strokeWidth <= 0 && !part.fill && !part.fillColor) {
            continue;
        }
        QPainterPath path = toCanvas.map(SVGPath::parse(part.d));
        if (part.fill) {
            painter.fillPath(path, color);
            continue;
        }
        if (part.fillColor) {
            painter.fillPath(path, QColor::fromRgba(*part.fillColor));
        }
        QPen pen(
            color, strokeWidthFor(part.strokeWidth), Qt::SolidLine, penCap(part.cap), penJoin(part.join));
        pen.setMiterLimit(10);
        painter.strokePath(path, pen);
    }
    painter.restore();
}

} // namespace tessary
