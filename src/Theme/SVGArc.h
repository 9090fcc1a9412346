#pragma once

#include <QPainterPath>
#include <QPointF>

namespace tessary {

// An SVG elliptical arc, appended to a path as cubic curves of at most a quarter turn each.
struct SVGArc {
    QPointF from;
    QPointF to;
    double rx = 0;
    double ry = 0;
    // The ellipse's x-axis rotation, in radians.
    double rotation = 0;
    bool largeArc = false;
    bool sweep = false;

    // A zero radius or equal end points give a straight line; radii too small for the chord are scaled up.
    void appendTo(QPainterPath& path) const;
};

} // namespace tessary
