#include "Onboarding/StickerLabel.h"

#include "Theme/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tessary {

StickerLabel::StickerLabel(const QString& text, QWidget* parent)
    : QWidget(parent)
    , shown_(text.toUpper())
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(shown_);
}

QFont StickerLabel::labelFont()
{
    QFont font(QStringLiteral("Inter"));
    font.setPointSizeF(11);
    font.setBold(true);
    return font;
}

QSize StickerLabel::capsuleSize() const
{
    QFontMetricsF metrics(labelFont());
    return QSize(int(std::ceil(metrics.horizontalAdvance(shown_))) + 2 * horizontalPadding,
        int(std::ceil(metrics.height())) + 2 * verticalPadding);
}

QSize StickerLabel::sizeHint() const
{
    // Room for the shadow and for the corners the tilt lifts.
    const QSize capsule = capsuleSize();
    const double lift = std::abs(std::sin(tiltDegrees * M_PI / 180.0)) * capsule.width();
    return QSize(capsule.width() + int(std::ceil(shadowOffset)) + 2,
        capsule.height() + int(std::ceil(shadowOffset + lift)) + 2);
}

void StickerLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF capsule = capsuleSize();
    const QPointF centre(capsule.width() / 2 + 1, height() / 2.0 - shadowOffset / 2);
    painter.translate(centre);
    painter.rotate(tiltDegrees);
    const QRectF body(-capsule.width() / 2, -capsule.height() / 2, capsule.width(), capsule.height());
    const double radius = capsule.height() / 2;

    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::ink());
    painter.drawRoundedRect(body.translated(shadowOffset, shadowOffset), radius, radius);
    painter.setBrush(Theme::card());
    painter.drawRoundedRect(body, radius, radius);
    const double inset = borderWidth / 2;
    painter.setPen(QPen(Theme::ink(), borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(body.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);

    painter.setFont(labelFont());
    painter.setPen(Theme::ink());
    painter.drawText(body, Qt::AlignCenter, shown_);
}

} // namespace tessary
