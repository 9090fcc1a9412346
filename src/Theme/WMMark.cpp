#include "Theme/WMMark.h"

#include "Theme/SVGPath.h"
#include "Theme/Theme.h"

#include <QPainter>
#include <QPen>

namespace tessary {

namespace {

QPen pen(const QColor& color, double width, Qt::PenCapStyle cap, Qt::PenJoinStyle join)
{
    QPen stroke(color, width, Qt::SolidLine, cap, join);
    stroke.setMiterLimit(10);
    return stroke;
}

// Turns the painter about a point.
void rotateAbout(QPainter& painter, double degrees, QPointF centre)
{
    painter.translate(centre);
    painter.rotate(degrees);
    painter.translate(-centre);
}

void scaleAbout(QPainter& painter, double factor, QPointF centre)
{
    painter.translate(centre);
    painter.scale(factor, factor);
    painter.translate(-centre);
}

} // namespace

void WMMark::paintNib(QPainter& painter)
{
    QPainterPath body
        = SVGPath::parse("M24 1 C28.4 3 29.5 6.6 29.5 10.6 L29.5 18.9 C29.5 20.89 27.89 22.5 25.9 22.5 "
                         "L22.1 22.5 C20.11 22.5 18.5 20.89 18.5 18.9 L18.5 10.6 C18.5 6.6 19.6 3 24 1 Z");
    painter.fillPath(body, Theme::yellow());
    painter.strokePath(body, pen(Theme::ink(), 3.4, Qt::FlatCap, Qt::RoundJoin));
    painter.strokePath(
        SVGPath::parse("M24 8.5 L24 22.5"), pen(Theme::ink(), 2.1, Qt::RoundCap, Qt::MiterJoin));
    painter.fillPath(SVGPath::parse("M20 22.5h8L24 30Z"), Theme::ink());
}

void WMMark::paint(QPainter& painter, const QPointF& origin) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(origin);
    painter.scale(size / 48, size / 48);

    painter.save();
    painter.translate(0, 4);
    scaleAbout(painter, 1.1, QPointF(24, 30));
    rotateAbout(painter, 42, QPointF(24, 20));
    paintNib(painter);
    painter.restore();

    painter.save();
    painter.translate(0, -2.6);
    painter.strokePath(SVGPath::parse("M9 41c3.4-4.4 6.8-4.4 10 0s6.6 4.4 10 0 6-3.6 10-.6"),
        pen(Theme::accent(), 4.1, Qt::RoundCap, Qt::MiterJoin));
    painter.restore();

    painter.restore();
}

} // namespace tessary
