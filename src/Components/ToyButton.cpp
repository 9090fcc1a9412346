#include "Components/ToyButton.h"

#include "Components/KitAnimated.h"
#include "Components/KitPaint.h"
#include "Theme/HardShadow.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/WMIconView.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tessary {

namespace {

constexpr double toySymbolSize = 13;
constexpr double toySymbolGap = 6;

} // namespace

ToyButton::ToyButton(FrameTicker& ticker, const QString& title, ToyButtonKind kind, QWidget* parent)
    : QAbstractButton(parent)
    , style_ { kind }
    , shadow_(ticker, ToyButtonStyle::shadowOffset(false, false))
    , shift_(ticker, 0.0)
{
    setText(title);
    setFont(ToyButtonStyle::font());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::pressed, this, [this] { follow(Theme::press()); });
    connect(this, &QAbstractButton::released, this, [this] { follow(Theme::press()); });
    KitAnimated::repaintOnFrames(ticker, this, [this] { KitDecoration::refresh(*this); });
}

void ToyButton::setSymbol(const WMIcon* symbol)
{
    symbol_ = symbol;
    updateGeometry();
    KitDecoration::refresh(*this);
}

QSize ToyButton::sizeHint() const
{
    QFontMetricsF metrics(ToyButtonStyle::font());
    double label = metrics.horizontalAdvance(text());
    if (symbol_) {
        label += toySymbolSize + toySymbolGap;
    }
    double width = label + 2 * Theme::Metrics::btnPadH;
    double height = std::max(metrics.height(), symbol_ ? toySymbolSize : 0.0) + 2 * Theme::Metrics::btnPadV;
    return { static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)) };
}

void ToyButton::follow(const Animation& animation)
{
    shadow_.animateTo(ToyButtonStyle::shadowOffset(isDown(), hovering_), animation);
    shift_.animateTo(ToyButtonStyle::displacement(isDown()), animation);
    KitDecoration::refresh(*this);
}

void ToyButton::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    follow(isDown() ? Theme::press() : Theme::hover());
    QAbstractButton::enterEvent(event);
}

void ToyButton::leaveEvent(QEvent* event)
{
    hovering_ = false;
    follow(isDown() ? Theme::press() : Theme::hover());
    QAbstractButton::leaveEvent(event);
}

QRectF ToyButton::plaqueRect() const
{
    double shift = shift_.value();
    return QRectF(rect()).translated(shift, shift);
}

QRectF ToyButton::decorationRect() const
{
    double reach = Theme::Metrics::btnShadowHover + 2;
    return QRectF(rect()).adjusted(-1, -1, reach, reach);
}

void ToyButton::paintDecoration(QPainter& painter) const
{
    QRectF plaque = plaqueRect();
    double radius = Theme::Metrics::btnRadius;
    HardShadow::uniform(shadow_.value(), Theme::ink(), radius).paint(painter, plaque);
    KitPaint::plaque(painter, plaque, radius, style_.fill(), Theme::ink(), 1.5);

    QRectF content = plaque.adjusted(
        Theme::Metrics::btnPadH, Theme::Metrics::btnPadV, -Theme::Metrics::btnPadH, -Theme::Metrics::btnPadV);
    painter.save();
    if (symbol_) {
        QPointF origin(content.left(), content.center().y() - toySymbolSize / 2);
        WMIconView { *symbol_, toySymbolSize, style_.labelColor() }.paint(painter, origin);
        content.setLeft(content.left() + toySymbolSize + toySymbolGap);
    }
    painter.setFont(ToyButtonStyle::font());
    painter.setPen(style_.labelColor());
    painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter, text());
    painter.restore();
}

void ToyButton::paintEvent(QPaintEvent*)
{
    // The whole plaque is the decoration its container paints.
}

} // namespace tessary
