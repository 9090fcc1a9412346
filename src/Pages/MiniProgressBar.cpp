#include "Pages/MiniProgressBar.h"

#include "Components/KitPaint.h"
#include "Theme/ContinuousRoundedRect.h"
#include "Theme/FrameTicker.h"
#include "Theme/Theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tessary {

MiniProgressBar::MiniProgressBar(FrameTicker& ticker, double fraction, bool indeterminate, QWidget* parent)
    : QWidget(parent)
    , ticker_(ticker)
    , fraction_(fraction)
    , indeterminate_(indeterminate)
    , sweep_(ticker, sweepShare * barSize.width(), barSize.width())
{
    setFixedSize(barSize);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

double MiniProgressBar::fillWidth(double fraction, double trackWidth)
{
    double share = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    return share * trackWidth;
}

void MiniProgressBar::setProgress(double fraction, bool indeterminate)
{
    bool switched = indeterminate != indeterminate_;
    fraction_ = fraction;
    indeterminate_ = indeterminate;
    if (switched) {
        followSweep();
    }
    update();
}

void MiniProgressBar::followSweep()
{
    QObject::disconnect(frames_);
    if (indeterminate_ && isVisible()) {
        sweep_.start();
        frames_ = connect(&ticker_, &FrameTicker::frame, this, qOverload<>(&QWidget::update));
    } else {
        sweep_.stop();
    }
}

void MiniProgressBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    followSweep();
}

void MiniProgressBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    QObject::disconnect(frames_);
    sweep_.stop();
}

void MiniProgressBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    sweep_.setGeometry(sweepShare * width(), width());
}

void MiniProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF bounds(rect());
    double radius = KitPaint::capsuleRadius(bounds);
    painter.save();
    painter.setClipPath(ContinuousRoundedRect { bounds, radius }.path());
    painter.fillRect(bounds, Theme::alt());
    if (indeterminate_) {
        sweep_.paint(painter, bounds.height());
    } else {
        painter.fillRect(
            QRectF(0, 0, fillWidth(fraction_, bounds.width()), bounds.height()), Theme::accent());
    }
    painter.restore();
    KitPaint::outline(painter, bounds, radius, Theme::ink(), 1.5);
}

} // namespace tessary
