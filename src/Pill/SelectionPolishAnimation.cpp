#include "Pill/SelectionPolishAnimation.h"

#include "Theme/SVGPath.h"
#include "Theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace tessary {

SelectionPolishAnimation::Frame SelectionPolishAnimation::frame() const
{
    double theta = 2 * std::numbers::pi * elapsed / 2.4;
    Frame out {};
    double pulse = (1 - std::cos(theta)) / 2;
    out.sparkleScale = reduceMotion ? 0.77 : 0.77 * (1 + 0.085 * (2 * pulse - 1));
    constexpr std::array<double, 3> ys { 10.5, 17, 23.5 };
    constexpr std::array<double, 3> offsets { 0, 0.85, 1.7 };
    for (std::size_t k = 0; k < 3; ++k) {
        double shifted = theta - offsets[k];
        double end = reduceMotion ? 78 : 78 + 2.8 * std::sin(shifted);
        double w = reduceMotion ? 1 : (1 - std::cos(shifted)) / 2;
        QColor color = QColor::fromRgbF(static_cast<float>((146 - 77 * w) / 255),
            static_cast<float>((155 - 64 * w) / 255), static_cast<float>((173 + 82 * w) / 255));
        out.lines[k] = { ys[k], end, color };
    }
    return out;
}

void SelectionPolishAnimation::paint(QPainter& painter) const
{
    Frame f = frame();
    painter.save();
    painter.translate(19, 17);
    painter.scale(f.sparkleScale, f.sparkleScale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::accent());
    painter.drawPath(
        SVGPath::parse("M0 -9 C1.9 -2.8 2.8 -1.9 9 0 C2.8 1.9 1.9 2.8 0 9 C-1.9 2.8 -2.8 1.9 -9 0 "
                       "C-2.8 -1.9 -1.9 -2.8 0 -9Z"));
    painter.restore();
    painter.save();
    for (const TextLine& line : f.lines) {
        QPen pen(line.color, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.drawLine(QPointF(lineStartX, line.y), QPointF(line.endX, line.y));
    }
    painter.restore();
}

} // namespace tessary
