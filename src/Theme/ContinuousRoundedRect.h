#pragma once

#include <QPainterPath>
#include <QRectF>

namespace tessary {

// A rounded rectangle with continuous corners: each corner eases out of its edges over a longer run than a
// circular arc of the same radius, so edge and corner meet without a visible kink.
struct ContinuousRoundedRect {
    QRectF rect;
    double radius = 0;

    QPainterPath path() const;
};

} // namespace tessary
