#include "Onboarding/LaunchTextButton.h"

#include "Components/KitPaint.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tessary {

LaunchTextButton::LaunchTextButton(const QString& title, bool filled, QWidget* parent)
    : QAbstractButton(parent)
    , filled_(filled)
{
    setText(title);
    setAccessibleName(title);
    setFont(labelFont());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont LaunchTextButton::labelFont()
{
    return Typography::font(Typography::Family::inter, 12, 600);
}

QSize LaunchTextButton::sizeHint() const
{
    QFontMetricsF metrics(labelFont());
    const int padH = filled_ ? filledPadH : 0;
    const int padV = filled_ ? filledPadV : 0;
    return { static_cast<int>(std::ceil(metrics.horizontalAdvance(text()))) + 2 * padH,
        static_cast<int>(std::ceil(metrics.height())) + 2 * padV };
}

void LaunchTextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (filled_) {
        KitPaint::fill(painter, QRectF(rect()), filledRadius, Theme::yellow());
    }
    QColor color = Theme::ink();
    if (isDown()) {
        color.setAlphaF(0.6);
    }
    painter.setFont(labelFont());
    painter.setPen(color);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace tessary
