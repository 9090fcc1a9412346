#pragma once

#include <QRectF>

class QPainter;
class QWidget;

namespace tessary {

// What a kit control draws outside or behind its own frame (a hard shadow, a focus ring, a plaque that sinks
// when pressed). Its KitContainer paints it, in the control's coordinates, before the children paint, so
// it takes no layout space.
class KitDecoration {
public:
    // Paints in the control's own coordinates.
    virtual void paintDecoration(QPainter& painter) const = 0;
    // The area the decoration may cover, in the control's own coordinates.
    virtual QRectF decorationRect() const = 0;

    // Asks the control's container to repaint the decoration of `control`.
    static void refresh(QWidget& control);

protected:
    ~KitDecoration() = default;
};

} // namespace tessary
