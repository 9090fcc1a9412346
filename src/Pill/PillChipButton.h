#pragma once

#include <QRectF>
#include <QString>

class QPainter;

namespace tessary {

// The pill's capsule chip: bold Inter on accent (primary) or card, an ink outline and, while hovered, a hard
// ink shadow and a slight growth.
struct PillChipButton {
    QString label;
    bool primary = false;
    bool big = false;
    // Read instead of the label by assistive technology, when set.
    QString accessibilityLabel;

    QString accessibleName() const { return accessibilityLabel.isEmpty() ? label : accessibilityLabel; }
    QSizeF size() const;
    // Paints the chip in `rect` at a hover amount 0…1.
    void paint(QPainter& painter, const QRectF& rect, double hover, bool reduceMotion) const;
};

} // namespace tessary
