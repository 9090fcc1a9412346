#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

namespace tessary {

// The small chips' one text: sized by its font and padding, drawn centred.
struct KitChipText {
    static QSize paddedSize(const QString& text, const QFont& font, double padH, double padV);
    static void paint(
        QPainter& painter, const QRectF& area, const QString& text, const QFont& font, const QColor& color);
};

} // namespace tessary
