#include "Components/MoreMenuView.h"

#include "Components/KitAnimated.h"
#include "Components/KitPaint.h"
#include "Components/MoreMenuRow.h"
#include "Theme/HardShadow.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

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

MoreMenuView::MoreMenuView(
    FrameTicker& ticker, MoreMenuRequest request, std::function<void()> dismiss, QWidget* parent)
    : KitContainer(parent)
    , request_(std::move(request))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(rowGap);
    for (const MoreMenuItem& item : request_.items) {
        auto* row = new MoreMenuRow(ticker, item, dismiss);
        rows_.push_back(row);
        layout->addWidget(row);
    }
    setFixedWidth(menuWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

QSize MoreMenuView::sizeHint() const
{
    int height = 2 * padding;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        height += rows_[i]->heightForWidth(menuWidth - 2 * padding) + (i > 0 ? rowGap : 0);
    }
    return { menuWidth, height };
}

QRectF MoreMenuView::decorationRect() const
{
    return QRectF(rect()).adjusted(0, 0, shadowOffset, shadowOffset);
}

void MoreMenuView::paintDecoration(QPainter& painter) const
{
    HardShadow::uniform(shadowOffset, Theme::ink(), radius).paint(painter, QRectF(rect()));
}

void MoreMenuView::paintBackground(QPainter& painter)
{
    KitPaint::fill(painter, QRectF(rect()), radius, Theme::card());
}

void MoreMenuView::paintEvent(QPaintEvent* event)
{
    KitContainer::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    KitPaint::outline(painter, QRectF(rect()), radius, Theme::ink(), 2);
}

} // namespace tessary
