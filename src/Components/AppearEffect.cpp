#include "Components/AppearEffect.h"

#include <QPainter>

#include <algorithm>

namespace tessary {

AppearEffect::AppearEffect(std::function<double()> progress, QObject* parent)
    : QGraphicsEffect(parent)
    , progress_(std::move(progress))
{
}

QTransform AppearEffect::transform(const QRectF& frame, double progress)
{
    double scale = startScale + (1 - startScale) * progress;
    QPointF centre = frame.center();
    QTransform transform;
    transform.translate(centre.x(), centre.y() + rise * (1 - progress));
    transform.scale(scale, scale);
    transform.translate(-centre.x(), -centre.y());
    return transform;
}

double AppearEffect::opacity(double progress)
{
    return std::clamp(progress, 0.0, 1.0);
}

QRectF AppearEffect::boundingRectFor(const QRectF& rect) const
{
    return rect.adjusted(-4, -4, 4, rise + 4);
}

void AppearEffect::draw(QPainter* painter)
{
    double progress = progress_();
    if (progress >= 1) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    painter->save();
    painter->setOpacity(opacity(progress));
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setTransform(transform(sourceBoundingRect(Qt::LogicalCoordinates), progress), true);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

} // namespace tessary
