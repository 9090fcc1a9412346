#include "Components/RuleLine.h"

#include "Theme/Theme.h"

#include <QPainter>

namespace tessary {

RuleLine::RuleLine(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(thickness);
}

void RuleLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::line());
    painter.drawRoundedRect(QRectF(rect()), thickness / 2.0, thickness / 2.0);
}

} // namespace tessary
