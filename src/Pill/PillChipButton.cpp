#include "Pill/PillChipButton.h"

#include "Pill/PillControlTiming.h"
#include "Theme/ContinuousRoundedRect.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tessary {

namespace {

QFont pillChipFont(bool big)
{
    return Typography::font(Typography::Family::inter, big ? 12.5 : 11, Typography::bold, 0.2);
}

} // namespace

QSizeF PillChipButton::size() const
{
    QFontMetricsF metrics(pillChipFont(big));
    return { metrics.horizontalAdvance(label) + 2 * (big ? 14 : 11), metrics.height() + 2 * (big ? 6 : 4) };
}

void PillChipButton::paint(QPainter& painter, const QRectF& rect, double hover, bool reduceMotion) const
{
    painter.save();
    double scale = PillControlTiming::chipScale(hover, reduceMotion);
    painter.translate(rect.center());
    painter.scale(scale, scale);
    painter.translate(-rect.center());
    double radius = rect.height() / 2;
    QColor shadow = Theme::ink();
    shadow.setAlphaF(static_cast<float>(hover));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawPath(ContinuousRoundedRect { rect.translated(1.5 * hover, 1.5 * hover), radius }.path());
    painter.setBrush(primary ? Theme::accent() : Theme::card());
    painter.setPen(QPen(Theme::ink(), 1.8));
    painter.drawPath(ContinuousRoundedRect { rect.adjusted(0.9, 0.9, -0.9, -0.9), radius - 0.9 }.path());
    painter.setPen(primary ? Theme::onAccent() : Theme::ink());
    painter.setFont(pillChipFont(big));
    painter.drawText(rect, Qt::AlignCenter, label);
    painter.restore();
}

} // namespace tessary
