#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace tessary {

// The solid, unblurred shadow behind a control: a continuous-cornered rectangle of the control's size and
// corner radius, shifted down and to the right. It takes no layout space: the control's container paints it
// behind the control.
struct HardShadow {
    double x = 0;
    // Positive downwards.
    double y = 0;
    QColor color;
    double radius = 0;

    // The same offset across and down.
    static HardShadow uniform(double offset, const QColor& color, double radius)
    {
        return { offset, offset, color, radius };
    }

    // Paints the shadow of a control whose frame is `content`.
    void paint(QPainter& painter, const QRectF& content) const;

    friend bool operator==(const HardShadow&, const HardShadow&) = default;
};

} // namespace tessary
