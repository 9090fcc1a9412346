#include "Components/RowIconButton.h"

#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/WMIconView.h"

namespace tessary {

RowIconButton::RowIconButton(FrameTicker& ticker, const WMIcon& icon, double iconSize,
    const QString& accessibilityLabel, const QString& help, std::function<void()> action, QWidget* parent)
    : RowActionChrome(ticker, Theme::Metrics::iconBtn, Theme::hover(), std::move(action), parent)
    , icon_(icon)
    , iconSize_(iconSize)
{
    setAccessibleName(accessibilityLabel);
    setToolTip(help);
}

void RowIconButton::paintLabel(QPainter& painter, const QRectF& plaque, const QColor& color) const
{
    QPointF origin = plaque.center() - QPointF(iconSize_ / 2, iconSize_ / 2);
    WMIconView { icon_, iconSize_, color }.paint(painter, origin);
}

} // namespace tessary
