#include "Components/MBadge.h"

#include "App/WMIcon.h"
#include "Components/KitPaint.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"
#include "Theme/WMIconView.h"

#include <QPainter>

#include <cmath>

namespace tessary {

namespace {

constexpr double mbadgeIconSize = 19;
constexpr double mbadgeBorder = 2;

} // namespace

MBadge::MBadge(QString initial, const WMIcon* icon, bool active, QWidget* parent)
    : QWidget(parent)
    , initial_(std::move(initial))
    , icon_(icon)
    , active_(active)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MBadge::setActive(bool active)
{
    if (active_ != active) {
        active_ = active;
        update();
    }
}

const QColor& MBadge::fillColor() const
{
    return active_ ? Theme::yellow() : Theme::alt();
}

QSize MBadge::sizeHint() const
{
    int side = static_cast<int>(std::ceil(Theme::Metrics::mbadge));
    return { side, side };
}

void MBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF frame(0, 0, Theme::Metrics::mbadge, Theme::Metrics::mbadge);
    KitPaint::plaque(painter, frame, Theme::Metrics::mbadgeRadius, fillColor(), Theme::ink(), mbadgeBorder);
    if (icon_) {
        double inset = (Theme::Metrics::mbadge - mbadgeIconSize) / 2;
        WMIconView { *icon_, mbadgeIconSize, Theme::ink() }.paint(painter, QPointF(inset, inset));
        return;
    }
    painter.setFont(Typography::font(Typography::Family::bricolage, 13, Typography::heavy));
    painter.setPen(Theme::ink());
    painter.drawText(frame, Qt::AlignCenter, initial_);
}

} // namespace tessary
