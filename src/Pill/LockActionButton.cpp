#include "Pill/LockActionButton.h"

#include "Pill/PillControlTiming.h"
#include "Pill/XGlyph.h"
#include "Theme/Symbol.h"
#include "Theme/Theme.h"
#include "Theme/WMIconView.h"

#include <QPainter>

namespace tessary {

void LockActionButton::paint(QPainter& painter, const QRectF& rect, double hover, bool reduceMotion) const
{
    painter.save();
    double scale = presentationOnly ? 1.0 : PillControlTiming::lockButtonScale(hover, reduceMotion);
    painter.translate(rect.center());
    painter.scale(scale, scale);
    painter.translate(-rect.center());
    painter.setPen(QPen(Theme::ink(), 1.5));
    painter.setBrush(finish ? Theme::ok() : Theme::bad());
    painter.drawEllipse(rect.adjusted(0.75, 0.75, -0.75, -0.75));
    if (finish) {
        if (const WMIcon* check = Symbol::named("checkmark")) {
            constexpr double side = 13;
            WMIconView { *check, side, Theme::onAccent() }.paint(
                painter, rect.center() - QPointF(side / 2, side / 2));
        }
    } else {
        XGlyph { Theme::onAccent() }.paint(painter, rect.adjusted(1, 1, -1, -1));
    }
    painter.restore();
}

} // namespace tessary
