#pragma once

#include "Onboarding/LaunchTipFrames.h"

#include <QRectF>

#include <array>

class QPainter;

namespace tessary {

// The hands-free demo's pill: a card-coloured capsule with an ink rim, holding the recording pill's content
// (the red dot or, locked, the cancel and finish buttons and the padlock, around the level bars) or the
// processing drawing, both from the pill's own pieces. The buttons are look-alikes: they take no clicks.
struct LaunchTipPill {
    LaunchTipFrames::PillStage stage = LaunchTipFrames::PillStage::rest;
    double borderWidth = 1.5;
    float level = 0;
    double processingElapsed = 0;
    bool reduceMotion = false;
    // The bar heights at the moment the recording stopped, where the processing drawing starts.
    std::array<double, 7> capturedHeights { 2, 2, 2, 2, 2, 2, 2 };

    // Paints the pill filling `body`; `seconds` drives the level bars' wobble and the dot's blink.
    void paint(QPainter& painter, const QRectF& body, double seconds) const;

private:
    void paintRecording(QPainter& painter, const QRectF& body, double seconds) const;
    void paintProcessing(QPainter& painter, const QRectF& body) const;
};

} // namespace tessary
