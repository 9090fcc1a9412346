#include "Components/ThinScrollBar.h"

#include "Theme/Theme.h"

#include <QPainter>

#include <algorithm>

namespace tessary {

ThinScrollBar::ThinScrollBar(QWidget* parent)
    : QScrollBar(Qt::Vertical, parent)
{
    setFixedWidth(barWidth);
}

QRectF ThinScrollBar::knobRect() const
{
    double slot = height();
    double span = maximum() - minimum() + pageStep();
    double knob = span > 0 ? slot * pageStep() / span : slot;
    double top = span > pageStep() ? (slot - knob) * (value() - minimum()) / (maximum() - minimum()) : 0;
    return { width() - 6.0, top + 1, 5, std::max(knob - 2, minimumKnob) };
}

void ThinScrollBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor track = Theme::ink();
    track.setAlphaF(0.08F);
    painter.setBrush(track);
    painter.drawRoundedRect(QRectF(width() - 5.0, 2, 3, std::max(height() - 4.0, 0.0)), 1.5, 1.5);
    QColor knob = Theme::ink();
    knob.setAlphaF(0.65F);
    painter.setBrush(knob);
    painter.drawRoundedRect(knobRect(), 2.5, 2.5);
}

} // namespace tessary
