#include "Onboarding/LaunchTipPill.h"

#include "Pill/LiveEqualizer.h"
#include "Pill/LockActionButton.h"
#include "Pill/PadlockIcon.h"
#include "Pill/PaperFlowAnimation.h"
#include "Pill/PillControlTiming.h"
#include "Theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tessary {

using LaunchTipFrames::PillStage;

void LaunchTipPill::paint(QPainter& painter, const QRectF& body, double seconds) const
{
    const double radius = std::min(body.width(), body.height()) / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(body, radius, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::card());
    painter.drawPath(capsule);
    painter.setClipPath(capsule);
    if (stage == PillStage::recording || stage == PillStage::locked) {
        paintRecording(painter, body, seconds);
    } else if (stage == PillStage::processing) {
        paintProcessing(painter, body);
    }
    // Drawn inside the edge: twice as wide, half of it clipped away.
    painter.setPen(QPen(Theme::ink(), 2 * borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(capsule);
    painter.restore();
}

void LaunchTipPill::paintRecording(QPainter& painter, const QRectF& body, double seconds) const
{
    // The recording pill's own layout: the dot (or the cancel button) leading, the bars in the middle, the
    // finish button and the padlock trailing when locked.
    const double cy = body.center().y();
    double leadingEnd = body.left() + 6 + 7 + 5.5;
    double trailingStart = body.right() - 6 - 7;
    if (stage == PillStage::locked) {
        leadingEnd = body.left() + 36;
        trailingStart = body.right() - 6 - 6 - 18 - 2 - 24 - 2;
        PadlockIcon::paint(painter, QRectF(body.right() - 12 - 18, cy - 9, 18, 18));
        LockActionButton { false, QStringLiteral("Cancel dictation"), true }.paint(
            painter, QRectF(body.left() + 12, cy - 12, 24, 24), 0, reduceMotion);
        LockActionButton { true, {}, true }.paint(
            painter, QRectF(body.right() - 12 - 18 - 2 - 24, cy - 12, 24, 24), 0, reduceMotion);
    } else {
        painter.save();
        painter.setOpacity(painter.opacity() * PillControlTiming::recordingDotOpacity(seconds, reduceMotion));
        painter.setPen(QPen(Theme::ink(), 1.5));
        painter.setBrush(Theme::bad());
        painter.drawEllipse(QRectF(body.left() + 13 + 0.75, cy - 2.75 + 0.75, 4, 4));
        painter.restore();
    }
    LiveEqualizer bars { level, reduceMotion };
    bars.paint(painter, QRectF(leadingEnd, cy - 8, trailingStart - leadingEnd, 16), seconds);
}

void LaunchTipPill::paintProcessing(QPainter& painter, const QRectF& body) const
{
    painter.save();
    painter.translate(body.center()
        - QPointF(PaperFlowAnimation::canvas.width() / 2, PaperFlowAnimation::canvas.height() / 2));
    PaperFlowAnimation { processingElapsed, reduceMotion, true, true, capturedHeights }.paint(painter);
    painter.restore();
}

} // namespace tessary
