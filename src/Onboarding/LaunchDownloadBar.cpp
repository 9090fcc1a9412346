#include "Onboarding/LaunchDownloadBar.h"

#include "Components/KitPaint.h"
#include "Theme/Theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tessary {

LaunchDownloadBar::LaunchDownloadBar(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LaunchDownloadBar::setFraction(double fraction)
{
    fraction = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
    if (fraction != fraction_) {
        fraction_ = fraction;
        update();
    }
}

QSize LaunchDownloadBar::sizeHint() const
{
    return { 200, barHeight };
}

void LaunchDownloadBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(rect());
    const double radius = track.height() / 2;
    QColor pale = Theme::ink();
    pale.setAlphaF(0.12);
    KitPaint::fill(painter, track, radius, pale);
    if (fraction_ > 0) {
        QRectF filled = track;
        filled.setWidth(std::max(track.height(), fraction_ * track.width()));
        KitPaint::fill(painter, filled, radius, Theme::accent());
    }
}

} // namespace tessary
