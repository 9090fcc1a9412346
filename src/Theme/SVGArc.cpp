#include "Theme/SVGArc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessary {

namespace {

// The signed angle from u to v.
double angle(QPointF u, QPointF v)
{
    double dot = u.x() * v.x() + u.y() * v.y();
    double lengths = std::hypot(u.x(), u.y()) * std::hypot(v.x(), v.y());
    double a = std::acos(std::clamp(dot / lengths, -1.0, 1.0));
    return u.x() * v.y() - u.y() * v.x() < 0 ? -a : a;
}

struct Ellipse {
    QPointF centre;
    double rx;
    double ry;
    double cosPhi;
    double sinPhi;

    QPointF point(double theta) const
    {
        double c = std::cos(theta), s = std::sin(theta);
        return centre + QPointF(rx * cosPhi * c - ry * sinPhi * s, rx * sinPhi * c + ry * cosPhi * s);
    }

    QPointF derivative(double theta) const
    {
        double c = std::cos(theta), s = std::sin(theta);
        return { -rx * cosPhi * s - ry * sinPhi * c, -rx * sinPhi * s + ry * cosPhi * c };
    }
};

} // namespace

void SVGArc::appendTo(QPainterPath& path) const
{
    if (rx == 0 || ry == 0 || from == to) {
        path.lineTo(to);
        return;
    }
    double cosPhi = std::cos(rotation), sinPhi = std::sin(rotation);
    double dx = (from.x() - to.x()) / 2, dy = (from.y() - to.y()) / 2;
    double x1 = cosPhi * dx + sinPhi * dy;
    double y1 = -sinPhi * dx + cosPhi * dy;

    double rx2 = std::abs(rx), ry2 = std::abs(ry);
    double lambda = x1 * x1 / (rx2 * rx2) + y1 * y1 / (ry2 * ry2);
    if (lambda > 1) {
        rx2 *= std::sqrt(lambda);
        ry2 *= std::sqrt(lambda);
    }
    double numerator = rx2 * rx2 * ry2 * ry2 - rx2 * rx2 * y1 * y1 - ry2 * ry2 * x1 * x1;
    double denominator = rx2 * rx2 * y1 * y1 + ry2 * ry2 * x1 * x1;
    double c = std::sqrt(std::max(0.0, numerator / denominator)) * (largeArc != sweep ? 1 : -1);
    double cx1 = c * rx2 * y1 / ry2;
    double cy1 = -c * ry2 * x1 / rx2;
    QPointF centre(cosPhi * cx1 - sinPhi * cy1 + (from.x() + to.x()) / 2,
        sinPhi * cx1 + cosPhi * cy1 + (from.y() + to.y()) / 2);

    QPointF u((x1 - cx1) / rx2, (y1 - cy1) / ry2);
    QPointF v((-x1 - cx1) / rx2, (-y1 - cy1) / ry2);
    double theta = angle(QPointF(1, 0), u);
    double delta = angle(u, v);
    if (!sweep && delta > 0) {
        delta -= 2 * std::numbers::pi;
    } else if (sweep && delta < 0) {
        delta += 2 * std::numbers::pi;
    }

    Ellipse ellipse { centre, rx2, ry2, cosPhi, sinPhi };
    int segments = std::max(1, static_cast<int>(std::ceil(std::abs(delta) / (std::numbers::pi / 2))));
    double step = delta / segments;
    double k = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < segments; ++i) {
        double a = theta + step * i, b = a + step;
        path.cubicTo(ellipse.point(a) + k * ellipse.derivative(a),
            ellipse.point(b) - k * ellipse.derivative(b), ellipse.point(b));
    }
}

} // namespace tessary
