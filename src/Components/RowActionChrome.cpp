#include "Components/RowActionChrome.h"

#include "Components/KitAnimated.h"
#include "Components/KitPaint.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"

#include <cmath>

namespace tessary {

RowActionChrome::RowActionChrome(FrameTicker& ticker, std::optional<double> width,
    const Animation& hoverAnimation, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , width_(width)
    , hoverAnimation_(hoverAnimation)
    , hover_(ticker, 0.0)
    , active_(ticker, 0.0)
    , shift_(ticker, 0.0)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    if (action) {
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    }
    auto followPress = [this] {
        shift_.animateTo(isDown() ? 0.5 : 0.0, Theme::press());
        KitDecoration::refresh(*this);
    };
    connect(this, &QAbstractButton::pressed, this, followPress);
    connect(this, &QAbstractButton::released, this, followPress);
    KitAnimated::repaintOnFrames(ticker, this, [this] { KitDecoration::refresh(*this); });
}

QColor RowActionChrome::fillColor() const
{
    QColor base = KitPaint::mix(Theme::card(), Theme::alt(), hover_.value());
    return KitPaint::mix(base, activeColor_, active_.value());
}

QColor RowActionChrome::borderColor() const
{
    return KitPaint::mix(Theme::line(), Theme::muted(), hover_.value());
}

QColor RowActionChrome::labelColor() const
{
    return KitPaint::mix(Theme::muted(), Theme::ink(), hover_.value());
}

QSize RowActionChrome::sizeHint() const
{
    double w = width_ ? *width_ : labelWidth() + 2 * Theme::Metrics::iconBtnPadH;
    return { static_cast<int>(std::ceil(w)), static_cast<int>(Theme::Metrics::iconBtn) };
}

void RowActionChrome::setActiveFill(std::optional<QColor> fill, bool animated)
{
    if (fill == activeFill_) {
        return;
    }
    activeFill_ = fill;
    if (fill) {
        activeColor_ = *fill;
    }
    if (animated) {
        active_.animateTo(fill ? 1.0 : 0.0, hoverAnimation_);
    } else {
        active_.set(fill ? 1.0 : 0.0);
    }
    KitDecoration::refresh(*this);
}

void RowActionChrome::hoverTo(bool hovering)
{
    hovering_ = hovering;
    hover_.animateTo(hovering ? 1.0 : 0.0, hoverAnimation_);
    KitDecoration::refresh(*this);
}

void RowActionChrome::enterEvent(QEnterEvent* event)
{
    hoverTo(true);
    QAbstractButton::enterEvent(event);
}

void RowActionChrome::leaveEvent(QEvent* event)
{
    hoverTo(false);
    QAbstractButton::leaveEvent(event);
}

void RowActionChrome::paintDecoration(QPainter& painter) const
{
    double shift = shift_.value();
    QRectF plaque = QRectF(rect()).translated(shift, shift);
    KitPaint::plaque(painter, plaque, Theme::Metrics::iconBtnRadius, fillColor(), borderColor(), 1.5);
    paintLabel(painter, plaque, labelColor());
}

void RowActionChrome::paintEvent(QPaintEvent*)
{
    // The plaque is the decoration its container paints.
}

} // namespace tessary
