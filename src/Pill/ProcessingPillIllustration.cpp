#include "Pill/ProcessingPillIllustration.h"

#include "Pill/PaperFlowAnimation.h"
#include "Pill/PillMetrics.h"
#include "Pill/SelectionPolishAnimation.h"
#include "Theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace tessary {

QString ProcessingPillIllustration::accessibleName() const
{
    return kind == Kind::writing ? QStringLiteral("Writing your dictation")
                                 : QStringLiteral("Polishing selected text");
}

void ProcessingPillIllustration::paint(QPainter& painter) const
{
    QRectF body(0, 0, PillMetrics::bodyW, PillMetrics::bodyH);
    QPainterPath shape;
    shape.addRoundedRect(body, body.height() / 2, body.height() / 2);
    double t = reduceMotion ? 0.0 : elapsed;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::card());
    painter.drawPath(shape);
    painter.setClipPath(shape);
    painter.save();
    painter.translate(body.center()
        - QPointF(PaperFlowAnimation::canvas.width() / 2, PaperFlowAnimation::canvas.height() / 2));
    if (kind == Kind::writing) {
        PaperFlowAnimation { t, reduceMotion, false, false, {} }.paint(painter);
    } else {
        SelectionPolishAnimation { t, reduceMotion }.paint(painter);
    }
    painter.restore();
    painter.setPen(QPen(Theme::ink(), 4));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    painter.restore();
}

} // namespace tessary
