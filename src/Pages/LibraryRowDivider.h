#pragma once

class QPainter;
class QWidget;

namespace tessary {

// The 1.5-pixel line in the line colour that the Vocabulary and Replacements pages lay over the bottom edge
// of every row but the last.
struct LibraryRowDivider {
    static constexpr double height = 1.5;

    static void paint(QPainter& painter, const QWidget& row);
};

} // namespace tessary
