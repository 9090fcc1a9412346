#include "Pages/ExportMenuItem.h"

#include "Components/KitPaint.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tessary {

namespace {

constexpr double exportItemPadV = 5;
constexpr double exportItemPadH = 16;

} // namespace

ExportMenuItem::ExportMenuItem(QString label, bool enabled, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , label_(std::move(label))
    , offered_(enabled)
{
    setText(label_);
    setAccessibleName(label_);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

QFont ExportMenuItem::labelFont()
{
    return Typography::font(Typography::Family::inter, 11, Typography::bold);
}

QColor ExportMenuItem::labelColor() const
{
    return offered_ ? Theme::ink() : Theme::muted();
}

QSize ExportMenuItem::sizeHint() const
{
    QFontMetricsF metrics(labelFont());
    return { static_cast<int>(std::ceil(metrics.horizontalAdvance(label_) + 2 * exportItemPadH)),
        static_cast<int>(std::ceil(metrics.height() + 2 * exportItemPadV)) };
}

void ExportMenuItem::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    hovering_ = true;
    update();
}

void ExportMenuItem::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    hovering_ = false;
    update();
}

void ExportMenuItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF bounds(rect());
    if (hovering_) {
        KitPaint::plaque(painter, bounds, 8, Theme::dropHover(), Theme::ink(), 1.5);
    }
    painter.setFont(labelFont());
    painter.setPen(labelColor());
    painter.drawText(
        bounds.adjusted(exportItemPadH, 0, -exportItemPadH, 0), Qt::AlignLeft | Qt::AlignVCenter, label_);
}

} // namespace tessary
