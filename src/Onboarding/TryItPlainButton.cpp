#include "Onboarding/TryItPlainButton.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tessary {

TryItPlainButton::TryItPlainButton(const QString& title, QFont font, QColor color, QWidget* parent)
    : QAbstractButton(parent)
    , color_(std::move(color))
{
    setText(title);
    setAccessibleName(title);
    setFont(std::move(font));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TryItPlainButton::sizeHint() const
{
    QFontMetricsF metrics(font());
    return { static_cast<int>(std::ceil(metrics.horizontalAdvance(text()))),
        static_cast<int>(std::ceil(metrics.height())) };
}

void TryItPlainButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor color = color_;
    if (isDown() || !isEnabled()) {
        color.setAlphaF(0.5);
    }
    painter.setPen(color);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace tessary
