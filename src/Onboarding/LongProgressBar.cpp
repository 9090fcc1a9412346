#include "Onboarding/LongProgressBar.h"

#include "Platform/Appearance/Appearance.h"
#include "Theme/FrameTicker.h"
#include "Theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tessary {

LongProgressBar::LongProgressBar(
    FrameTicker& ticker, platform::Appearance& appearance, QColor fill, QWidget* parent)
    : QWidget(parent)
    , appearance_(appearance)
    , fill_(fill)
    , shown_(ticker, 0.0)
{
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&ticker, &FrameTicker::frame, this, qOverload<>(&QWidget::update));
}

double LongProgressBar::clamped(double fraction)
{
    if (std::isnan(fraction) || fraction >= 1) {
        return 1;
    }
    return fraction < 0 ? 0 : fraction;
}

Animation LongProgressBar::motion(bool reduceMotion)
{
    return reduceMotion ? Animation::easeOut(0.12) : Animation::timingCurve(0.2, 0.8, 0.2, 1.0, 0.45);
}

void LongProgressBar::setFraction(double fraction)
{
    fraction_ = fraction;
    shown_.animateTo(clamped(fraction), motion(appearance_.reduceMotion()));
    update();
}

QSize LongProgressBar::sizeHint() const
{
    return QSize(200, barHeight);
}

void LongProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect());
    const double radius = track.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(track, radius, radius);
    painter.setClipPath(capsule);
    painter.fillPath(capsule, Theme::card());
    const double filled = clamped(shownFraction()) * track.width();
    if (filled > 0) {
        QPainterPath bar;
        bar.addRoundedRect(QRectF(track.x(), track.y(), filled, track.height()), radius, radius);
        painter.fillPath(bar, fill_);
    }
    const double inset = borderWidth / 2;
    painter.setPen(QPen(Theme::ink(), borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(track.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
}

} // namespace tessary
