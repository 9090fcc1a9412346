#include "Components/IconButton.h"

#include "Components/KitAnimated.h"
#include "Components/KitPaint.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"
#include "Theme/WMIconView.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tessary {

IconButton::IconButton(FrameTicker& ticker, std::optional<double> width, std::function<void()> action,
    Label label, QWidget* parent)
    : QAbstractButton(parent)
    , style_ { width }
    , label_(std::move(label))
    , hover_(ticker, 0.0)
    , shift_(ticker, 0.0)
{
    if (const auto* text = std::get_if<QString>(&label_)) {
        setText(*text);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    if (action) {
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    }
    auto followPress = [this] {
        shift_.animateTo(IconButtonStyle::displacement(isDown()), Theme::press());
        KitDecoration::refresh(*this);
    };
    connect(this, &QAbstractButton::pressed, this, followPress);
    connect(this, &QAbstractButton::released, this, followPress);
    KitAnimated::repaintOnFrames(ticker, this, [this] { KitDecoration::refresh(*this); });
}

QFont IconButton::labelFont()
{
    return Typography::font(Typography::Family::inter, 12, 600, 0.2);
}

double IconButton::labelWidth() const
{
    if (std::holds_alternative<const WMIcon*>(label_)) {
        return glyphSize;
    }
    return std::ceil(QFontMetricsF(labelFont()).horizontalAdvance(std::get<QString>(label_)));
}

QSize IconButton::sizeHint() const
{
    return { static_cast<int>(std::ceil(style_.controlWidth(labelWidth()))),
        static_cast<int>(Theme::Metrics::iconBtn) };
}

void IconButton::hoverTo(bool hovering)
{
    hovering_ = hovering;
    hover_.animateTo(hovering ? 1 : 0, Theme::hover());
    KitDecoration::refresh(*this);
}

void IconButton::enterEvent(QEnterEvent* event)
{
    hoverTo(true);
    QAbstractButton::enterEvent(event);
}

void IconButton::leaveEvent(QEvent* event)
{
    hoverTo(false);
    QAbstractButton::leaveEvent(event);
}

void IconButton::paintDecoration(QPainter& painter) const
{
    double hover = hover_.value();
    double shift = shift_.value();
    QRectF plaque = QRectF(rect()).translated(shift, shift);
    KitPaint::plaque(painter, plaque, Theme::Metrics::iconBtnRadius, IconButtonStyle::fill(hover),
        IconButtonStyle::outline(hover), 1.5);
    QColor color = IconButtonStyle::labelColor(hover);
    if (const auto* icon = std::get_if<const WMIcon*>(&label_)) {
        QPointF origin = plaque.center() - QPointF(glyphSize / 2, glyphSize / 2);
        WMIconView { **icon, glyphSize, color }.paint(painter, origin);
        return;
    }
    painter.save();
    painter.setFont(labelFont());
    painter.setPen(color);
    painter.drawText(plaque, Qt::AlignCenter, std::get<QString>(label_));
    painter.restore();
}

void IconButton::paintEvent(QPaintEvent*)
{
    // The plaque is the decoration its container paints.
}

} // namespace tessary
