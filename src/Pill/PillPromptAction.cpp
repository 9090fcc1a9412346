#include "Pill/PillPromptAction.h"

#include "Pill/PillControlTiming.h"
#include "Theme/ContinuousRoundedRect.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QPainter>

namespace tessary {

void PillPromptAction::paint(
    QPainter& painter, const QRectF& rect, double hover, bool pressed, bool reduceMotion) const
{
    painter.save();
    double scale = PillControlTiming::promptActionScale(hover, reduceMotion);
    if (pressed && !reduceMotion) {
        scale *= 0.96;
        painter.translate(0, 1);
    }
    painter.translate(rect.center());
    painter.scale(scale, scale);
    painter.translate(-rect.center());
    double radius = rect.height() / 2;
    QColor shadow = Theme::ink();
    shadow.setAlphaF(static_cast<float>(hover));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawPath(ContinuousRoundedRect { rect.translated(1, 1), radius }.path());
    QColor fill = tint;
    fill.setAlphaF(static_cast<float>(0.92 + 0.08 * hover));
    painter.setBrush(fill);
    painter.setPen(QPen(Theme::ink(), 2));
    painter.drawPath(ContinuousRoundedRect { rect.adjusted(1, 1, -1, -1), radius - 1 }.path());
    painter.setPen(Theme::onAccent());
    painter.setFont(Typography::font(Typography::Family::bricolage, 12.5, Typography::bold));
    painter.drawText(rect, Qt::AlignCenter, label);
    painter.restore();
}

} // namespace tessary
