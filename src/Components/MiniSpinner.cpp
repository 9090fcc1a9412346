#include "Components/MiniSpinner.h"

#include "Theme/Theme.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace tessary {

MiniSpinner::MiniSpinner(FrameTicker& ticker, double side, QWidget* parent)
    : QWidget(parent)
    , ticker_(ticker)
    , side_(side)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&ticker_, &FrameTicker::frame, this, [this] { update(); });
}

MiniSpinner::~MiniSpinner()
{
    ticker_.forget(*this);
}

int MiniSpinner::leadingSpoke() const
{
    auto elapsed = ticker_.clock().now().time_since_epoch();
    auto step = std::chrono::duration_cast<std::chrono::nanoseconds>(period) / spokes;
    return static_cast<int>((elapsed / step) % spokes);
}

QSize MiniSpinner::sizeHint() const
{
    int side = static_cast<int>(std::ceil(side_));
    return { side, side };
}

void MiniSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPointF centre(side_ / 2, side_ / 2);
    double outer = side_ / 2;
    double inner = outer * 0.45;
    QPen pen;
    pen.setWidthF(std::max(1.0, side_ / 9));
    pen.setCapStyle(Qt::RoundCap);
    int lead = leadingSpoke();
    for (int spoke = 0; spoke < spokes; ++spoke) {
        // The spokes behind the leading one fade out.
        int behind = (lead - spoke + spokes) % spokes;
        QColor colour = Theme::muted();
        colour.setAlphaF(1.0 - 0.8 * behind / (spokes - 1));
        pen.setColor(colour);
        painter.setPen(pen);
        double angle = 2 * std::numbers::pi * spoke / spokes - std::numbers::pi / 2;
        QPointF direction(std::cos(angle), std::sin(angle));
        painter.drawLine(centre + direction * inner, centre + direction * (outer - pen.widthF() / 2));
    }
}

void MiniSpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ticker_.track(*this);
}

void MiniSpinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    ticker_.forget(*this);
}

} // namespace tessary
