#include "Components/MoreMenuRow.h"

#include "Components/KitAnimated.h"
#include "Components/KitPaint.h"
#include "Components/MoreMenuView.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tessary {

namespace {

QFont menuRowFont()
{
    return Typography::font(Typography::Family::inter, 12, 600, 0.2);
}

} // namespace

MoreMenuRow::MoreMenuRow(
    FrameTicker& ticker, MoreMenuItem item, std::function<void()> dismiss, QWidget* parent)
    : QAbstractButton(parent)
    , item_(std::move(item))
    , dismiss_(std::move(dismiss))
    , hover_(ticker, 0.0)
{
    setText(QString::fromStdString(item_.label));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, &MoreMenuRow::choose);
    KitAnimated::repaintOnFrames(ticker, this, [this] { update(); });
}

const QColor& MoreMenuRow::labelColor() const
{
    return item_.destructive ? Theme::bad() : Theme::ink();
}

void MoreMenuRow::choose()
{
    // Copies: dismissing closes the menu and may end this row.
    auto action = item_.action;
    auto dismiss = dismiss_;
    if (dismiss) {
        dismiss();
    }
    if (action) {
        action();
    }
}

QSize MoreMenuRow::sizeHint() const
{
    int width = MoreMenuView::menuWidth - 2 * MoreMenuView::padding;
    return { width, heightForWidth(width) };
}

int MoreMenuRow::heightForWidth(int width) const
{
    QFontMetricsF metrics(menuRowFont());
    QRectF bounds = metrics.boundingRect(
        QRectF(0, 0, std::max(1, width - 2 * padH), 1 << 20), Qt::TextWordWrap | Qt::AlignLeft, text());
    double textHeight = std::max(metrics.height(), bounds.height());
    return static_cast<int>(std::ceil(textHeight + 2 * padV));
}

void MoreMenuRow::hoverTo(bool hovering)
{
    hovering_ = hovering;
    hover_.animateTo(hovering ? 1 : 0, Theme::hover());
    update();
}

void MoreMenuRow::enterEvent(QEnterEvent* event)
{
    hoverTo(true);
    QAbstractButton::enterEvent(event);
}

void MoreMenuRow::leaveEvent(QEvent* event)
{
    hoverTo(false);
    QAbstractButton::leaveEvent(event);
}

void MoreMenuRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    double hover = std::clamp(hover_.value(), 0.0, 1.0);
    QRectF frame(rect());
    if (hover > 0) {
        QColor fill = Theme::alt();
        fill.setAlphaF(static_cast<float>(hover));
        QColor outline = Theme::ink();
        outline.setAlphaF(static_cast<float>(hover));
        KitPaint::plaque(painter, frame, radius, fill, outline, 1.5);
    }
    painter.setFont(menuRowFont());
    painter.setPen(labelColor());
    painter.drawText(frame.adjusted(padH, padV, -padH, -padV),
        Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace tessary
