#include "Theme/ContinuousRoundedRect.h"

#include <algorithm>

namespace tessary {

namespace {

// How far along each edge a corner of radius 1 reaches.
constexpr double reach = 1.528;
// Each corner is one cubic curve with controls on the edges, this far from the corner point for radius 1,
// so the curve passes where a circular arc of the radius passes its middle.
constexpr double control = (8 * 0.29289321881 - reach) / 3;

} // namespace

QPainterPath ContinuousRoundedRect::path() const
{
    QPainterPath path;
    QRectF r = rect.normalized();
    double run = std::min({ std::max(0.0, radius) * reach, r.width() / 2, r.height() / 2 });
    if (run <= 0) {
        path.addRect(r);
        return path;
    }
    double c = run / reach * control;
    double left = r.left(), top = r.top(), right = r.right(), bottom = r.bottom();
    path.moveTo(left + run, top);
    path.lineTo(right - run, top);
    path.cubicTo(right - c, top, right, top + c, right, top + run);
    path.lineTo(right, bottom - run);
    path.cubicTo(right, bottom - c, right - c, bottom, right - run, bottom);
    path.lineTo(left + run, bottom);
    path.cubicTo(left + c, bottom, left, bottom - c, left, bottom - run);
    path.lineTo(left, top + run);
    path.cubicTo(left, top + c, left + c, top, left + run, top);
    path.closeSubpath();
    return path;
}

} // namespace tessary
