#pragma once

#include <QPointF>
#include <QRectF>

#include <array>

class QPainter;

namespace tessary {

// The writing drawing of a processing pill, a pure function of elapsed time on a 100 × 34 canvas: the
// recording's seven level bars shrink, spread and fade into a wavy ink line that a pen nib keeps writing.
struct PaperFlowAnimation {
    static constexpr QSizeF canvas { 100, 34 };
    static constexpr int linePoints = 146;
    // After this the bars are gone and every fade has ended.
    static constexpr double joinSeconds = 0.34;

    struct Bar {
        QRectF rect;
        double opacity;
    };

    // Everything the drawing paints at one moment, in canvas coordinates.
    struct Frame {
        int barCount = 0;
        std::array<Bar, 7> bars {};
        std::array<QPointF, linePoints> line {};
        // The line shows only inside this rectangle, at this opacity.
        QRectF lineClip;
        double lineOpacity = 1;
        // Where the nib's tip touches, its rotation in degrees and its opacity.
        QPointF nibTip;
        double nibDegrees = 38;
        double nibOpacity = 1;
    };

    double elapsed = 0;
    bool reduceMotion = false;
    // Continuing a recording that just ended.
    bool joining = false;
    // That recording was hands-free.
    bool wasLocked = false;
    std::array<double, 7> capturedHeights { 2, 2, 2, 2, 2, 2, 2 };

    Frame frame() const;
    // Paints the frame on a canvas whose top-left corner is at the painter's origin.
    void paint(QPainter& painter) const;
};

} // namespace tessary
