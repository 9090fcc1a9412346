#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace tessary {

// A paragraph of the tip demos wrapped to a width with extra space between its lines, optionally with its
// first characters shown selected.
struct LaunchTipTextBlock {
    QString text;
    QFont font;
    double lineSpacing = 0;
    QColor color;
    // UTF-16 units from the start shown on the selection colour.
    int highlighted = 0;
    QColor highlight;

    double height(double width) const;
    // Paints from the top-left corner of `area`, wrapped to its width.
    void paint(QPainter& painter, const QRectF& area) const;
};

} // namespace tessary
