#include "Pages/RowDeleteButton.h"

#include "Components/KitPaint.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QPainter>

namespace tessary {

RowDeleteButton::RowDeleteButton(std::function<void()> action, QString help, QWidget* parent)
    : QAbstractButton(parent)
{
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(help);
    setAccessibleName(help);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void RowDeleteButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    hovering_ = true;
    update();
}

void RowDeleteButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    hovering_ = false;
    update();
}

void RowDeleteButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF square(rect());
    if (hovering_) {
        KitPaint::plaque(painter, square, 6, Theme::card(), Theme::line(), 1.5);
    }
    painter.setFont(Typography::font(Typography::Family::inter, 12, Typography::bold));
    painter.setPen(hovering_ ? Theme::ink() : Theme::muted());
    painter.drawText(square, Qt::AlignCenter, QStringLiteral("✕"));
}

} // namespace tessary
