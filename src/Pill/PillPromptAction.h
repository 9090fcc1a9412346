#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace tessary {

// One of the hover prompt's two actions: a tinted capsule with a bold white label that fills up and casts a
// hard shadow while hovered, and sinks slightly while pressed.
struct PillPromptAction {
    QString label;
    QColor tint;
    QString hint;

    static constexpr double height = 22;

    void paint(QPainter& painter, const QRectF& rect, double hover, bool pressed, bool reduceMotion) const;
};

} // namespace tessary
