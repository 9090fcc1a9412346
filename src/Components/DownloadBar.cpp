#include "Components/DownloadBar.h"

#include "Components/KitAnimated.h"
#include "Components/KitPaint.h"
#include "Components/KitText.h"
#include "Theme/ContinuousRoundedRect.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QPainter>

#include <cmath>

namespace tessary {

namespace {

constexpr double downloadBarGap = 4;

} // namespace

DownloadBar::DownloadBar(FrameTicker& ticker, double fraction, QString caption, double width, QWidget* parent)
    : QWidget(parent)
    , width_(width)
    , fill_(ticker, cleaned(fraction))
    , caption_(
          new KitText(std::move(caption), Typography::font(Typography::Family::inter, 9.5, Typography::bold),
              Theme::muted(), KitText::Lines::one, captionMinimumScale, this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    int captionTop = static_cast<int>(barHeight + downloadBarGap);
    caption_->setGeometry(0, captionTop, static_cast<int>(width_), caption_->sizeHint().height());
    KitAnimated::repaintOnFrames(ticker, this, [this] { update(); });
}

double DownloadBar::cleaned(double fraction)
{
    if (!std::isfinite(fraction) || fraction <= 0) {
        return 0;
    }
    return std::min(fraction, 1.0);
}

void DownloadBar::setFraction(double fraction)
{
    double target = cleaned(fraction);
    if (target == fill_.target()) {
        return;
    }
    fill_.animateTo(target, Animation::linear(0.3));
    update();
}

void DownloadBar::setCaption(QString caption)
{
    caption_->setText(std::move(caption));
}

QSize DownloadBar::sizeHint() const
{
    return { static_cast<int>(std::ceil(width_)),
        static_cast<int>(std::ceil(barHeight + downloadBarGap + caption_->sizeHint().height())) };
}

QRectF DownloadBar::barRect() const
{
    return { 0, 0, width_, barHeight };
}

QRectF DownloadBar::fillRect() const
{
    QRectF bar = barRect();
    return { bar.left(), bar.top(), bar.width() * std::clamp(fill_.value(), 0.0, 1.0), bar.height() };
}

void DownloadBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF bar = barRect();
    double radius = KitPaint::capsuleRadius(bar);
    painter.save();
    painter.setClipPath(ContinuousRoundedRect { bar, radius }.path(), Qt::IntersectClip);
    painter.fillRect(bar, Theme::alt());
    painter.fillRect(fillRect(), Theme::accent());
    painter.restore();
    KitPaint::outline(painter, bar, radius, Theme::ink(), 1.5);
}

} // namespace tessary
