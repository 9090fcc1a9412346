#include "Pill/LiveEqualizer.h"

#include "Theme/ContinuousRoundedRect.h"
#include "Theme/Theme.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace tessary {

namespace {

constexpr std::array<double, 7> equalizerPhase { 0, 0.9, 1.8, 2.7, 3.6, 4.5, 5.4 };
constexpr std::array<double, 7> equalizerDrive { 0.55, 0.75, 0.95, 1.0, 0.9, 0.7, 0.5 };
constexpr std::array<double, 7> equalizerProfile { 0.45, 0.7, 0.92, 1.0, 0.92, 0.62, 0.42 };

} // namespace

double LiveEqualizer::height(int bar, double seconds, float level, bool reduceMotion)
{
    std::size_t i = static_cast<std::size_t>(std::clamp(bar, 0, maxBars - 1));
    double c = std::isnan(level) ? 0.0 : std::clamp(static_cast<double>(level), 0.0, 1.0);
    double d = std::sqrt(c);
    double wobble = reduceMotion ? 1.0 : 1.0 + 0.18 * d * std::sin(9 * seconds + equalizerPhase[i]);
    double h = equalizerProfile[i] * 14 * wobble * d * equalizerDrive[i] + floorHeight;
    return std::clamp(h, floorHeight, 16.0);
}

void LiveEqualizer::paint(QPainter& painter, const QRectF& row, double seconds) const
{
    int count = std::clamp(bars, 0, maxBars);
    double x = row.center().x() - rowWidth() / 2;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::accent());
    for (int i = 0; i < count; ++i) {
        double eased = height(i, seconds, level, reduceMotion) + offsets[static_cast<std::size_t>(i)];
        double h = std::min(std::max(eased, floorHeight), capH);
        QRectF bar(x + i * (barWidth + gap), row.center().y() - h / 2, barWidth, h);
        painter.drawPath(ContinuousRoundedRect { bar, std::min(barWidth, h) / 2 }.path());
    }
    painter.restore();
}

} // namespace tessary
