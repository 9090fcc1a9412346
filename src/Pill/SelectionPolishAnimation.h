#pragma once

#include <QColor>

#include <array>

class QPainter;

namespace tessary {

// The drawing of a pill polishing a selected text, a pure function of elapsed time on a 100 × 34 canvas: a
// pulsing four-pointed sparkle beside three text lines that breathe in length and colour, one after another.
struct SelectionPolishAnimation {
    struct TextLine {
        double y;
        double endX;
        QColor color;
    };

    struct Frame {
        double sparkleScale;
        std::array<TextLine, 3> lines;
    };

    static constexpr double lineStartX = 33;

    double elapsed = 0;
    bool reduceMotion = false;

    Frame frame() const;
    void paint(QPainter& painter) const;
};

} // namespace tessary
