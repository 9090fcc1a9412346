#pragma once

#include "Onboarding/FnKeycap.h"

#include <QString>

#include <optional>

namespace tessary {

// A key of the tip demos: a 46-point setup keycap, yellow and flat while pressed, grey and standing
// otherwise; a pressed key also sinks 4 points and, unless motion is reduced, squashes a little.
struct LaunchTipKeycap {
    static constexpr double size = 46;
    static constexpr double wideWidth = 120;
    // A key text this long or longer gets the wide cap.
    static constexpr int wideFrom = 6;
    static constexpr double pressedDepth = 4;
    static constexpr double pressedScaleX = 1.015;
    static constexpr double pressedScaleY = 0.94;

    QString text;
    bool pressed = false;
    std::optional<double> width;
    bool reduceMotion = false;

    // The key's text, whether it is pressed, and its width: none makes a wide cap for a long text and a
    // square one otherwise.
    static LaunchTipKeycap key(
        const QString& text, bool pressed, std::optional<double> width, bool reduceMotion);

    double shownWidth() const { return width.value_or(size); }
    FnKeycap::Look look() const;
    // Scales about the cap's centre and the downward shift at full press.
    double scaleX() const { return pressed && !reduceMotion ? pressedScaleX : 1; }
    double scaleY() const { return pressed && !reduceMotion ? pressedScaleY : 1; }
    double offsetY() const { return pressed ? pressedDepth : 0; }

    friend bool operator==(const LaunchTipKeycap&, const LaunchTipKeycap&) = default;
};

} // namespace tessary
