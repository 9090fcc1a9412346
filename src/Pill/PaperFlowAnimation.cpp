#include "Pill/PaperFlowAnimation.h"

#include "Pill/QuinticSmoothing.h"
#include "Theme/ContinuousRoundedRect.h"
#include "Theme/SVGPath.h"
#include "Theme/Theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessary {

namespace {

using S = QuinticSmoothing;

constexpr double paperFlowWaveDelay = 0.08869565217391305;

struct PaperFlowClocks {
    bool still;
    double h;
    double morph;
    double x0;
    double tau;
};

PaperFlowClocks paperFlowClocks(const PaperFlowAnimation& a)
{
    double t = a.elapsed;
    bool still = a.reduceMotion || !a.joining;
    double h = still ? 0.46 : t * 0.46 / PaperFlowAnimation::joinSeconds;
    double tau = 0;
    if (!a.reduceMotion) {
        tau = a.joining ? std::max(0.0, t - paperFlowWaveDelay) : std::max(0.0, t);
    }
    return { still, h, S::at((h - 0.08) / 0.38), a.wasLocked ? 15.3 : 29.05, tau };
}

void paintPaperFlowNib(QPainter& painter, const PaperFlowAnimation::Frame& frame)
{
    painter.save();
    painter.setOpacity(painter.opacity() * frame.nibOpacity);
    painter.translate(frame.nibTip);
    painter.rotate(frame.nibDegrees);
    painter.scale(0.64, 0.64);
    painter.translate(-24, -30);
    QPen body(Theme::ink(), 2.7, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    body.setMiterLimit(10);
    painter.setPen(body);
    painter.setBrush(Theme::yellow());
    painter.drawPath(
        SVGPath::parse("M24 1 C28.4 3 29.5 6.6 29.5 10.6 L29.5 18.9 C29.5 20.89 27.89 22.5 25.9 22.5 "
                       "L22.1 22.5 C20.11 22.5 18.5 20.89 18.5 18.9 L18.5 10.6 C18.5 6.6 19.6 3 24 1Z"));
    painter.setPen(QPen(Theme::ink(), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(SVGPath::parse("M24 8.5V22.5"));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::ink());
    painter.drawPath(SVGPath::parse("M20 22.5h8L24 30Z"));
    painter.restore();
}

} // namespace

PaperFlowAnimation::Frame PaperFlowAnimation::frame() const
{
    PaperFlowClocks c = paperFlowClocks(*this);
    double m = c.morph;
    Frame out;
    if (joining && !reduceMotion && elapsed < joinSeconds) {
        out.barCount = 7;
        for (int i = 0; i < 7; ++i) {
            double k = S::at((c.h - 0.014 * i) / 0.24);
            double captured = capturedHeights[static_cast<std::size_t>(i)];
            double height = captured + (1.25 - captured) * k;
            double width = 4.2 - 2.95 * k;
            double xs = c.x0 + 7.2 * i + 2.1;
            double xt = 18 + 52.0 * i / 6;
            QPointF centre(xs + m * (xt - xs), 17 + 5.5 * m);
            out.bars[static_cast<std::size_t>(i)]
                = { QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height),
                      1 - S::at((c.h - 0.13 - 0.018 * i) / 0.18) };
        }
    }
    double xa = (c.x0 + 2.1) + m * (18 - c.x0 - 2.1);
    double xb = (c.x0 + 45.3) + m * (70 - c.x0 - 45.3);
    double y0 = 17 + 5.5 * m;
    double wobble = 2.6 * m;
    for (int j = 0; j < linePoints; ++j) {
        double f = -0.08 + 0.008 * j;
        double x = xa + (xb - xa) * f;
        double phi = 0.44 * (11.5 * c.tau + x);
        double barWave = 1.65 * std::sin(3 * std::numbers::pi * f - 5 * c.tau);
        double writing = 1.5 * std::sin(phi) + 0.55 * std::sin(2 * phi);
        out.line[static_cast<std::size_t>(j)]
            = QPointF(x + wobble * std::sin(phi), y0 + barWave + m * (writing - barWave));
    }
    out.lineClip = QRectF(18, 9, c.still ? 52 : 52 * S::at((c.h - 0.04) / 0.28), 22);
    out.lineOpacity = c.still ? 1 : S::at((c.h - 0.07) / 0.18);
    double e = c.still ? 1 : S::at((c.h - 0.18) / 0.24);
    double bob = 0;
    if (!reduceMotion) {
        double a = 0.44 * (11.5 * c.tau + 70);
        double a2 = a - 0.45 * std::sin(a);
        double lift = (std::sin(a2) + 1) / 2;
        bob = 0.65 * std::sin(a2) + 0.2 * std::sin(2 * a2) + 0.45 * lift * lift;
    }
    out.nibTip = QPointF(70 + 2.4 * (1 - e), 22.5 - 1.5 * (1 - e) + bob);
    out.nibDegrees = reduceMotion ? 38 : 38 + 0.2 * std::sin(2.1 * c.tau);
    out.nibOpacity = e;
    return out;
}

void PaperFlowAnimation::paint(QPainter& painter) const
{
    Frame f = frame();
    painter.save();
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < f.barCount; ++i) {
        const Bar& bar = f.bars[static_cast<std::size_t>(i)];
        QColor fill = Theme::accent();
        fill.setAlphaF(static_cast<float>(std::clamp(bar.opacity, 0.0, 1.0)));
        painter.setBrush(fill);
        double radius = std::min(bar.rect.width(), bar.rect.height()) / 2;
        painter.drawPath(ContinuousRoundedRect { bar.rect, radius }.path());
    }
    painter.restore();

    painter.save();
    painter.setClipRect(f.lineClip, Qt::IntersectClip);
    painter.setOpacity(painter.opacity() * f.lineOpacity);
    QPainterPath line(f.line.front());
    for (std::size_t j = 1; j < f.line.size(); ++j) {
        line.lineTo(f.line[j]);
    }
    QLinearGradient gradient(QPointF(18, 0), QPointF(70, 0));
    QColor clear = Theme::accent();
    clear.setAlphaF(0);
    gradient.setColorAt(0, clear);
    gradient.setColorAt(0.2, Theme::accent());
    gradient.setColorAt(1, Theme::accent());
    QPen pen(QBrush(gradient), 1.25, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);
    painter.restore();

    paintPaperFlowNib(painter, f);
}

} // namespace tessary
