#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

namespace tessary {

// Where the setup window goes: centred in the work area of the screen under the pointer (else the primary
// screen), clamped so that its top-left corner stays inside that work area. Top-down coordinates.
struct OnboardingWindowPlacement {
    struct Screen {
        QRect geometry;
        QRect available;
    };

    // None without any screen. `primary` indexes `screens`.
    static std::optional<QPoint> origin(
        const std::vector<Screen>& screens, std::size_t primary, QPoint pointer, QSize window);
    // From the screens the application sees now and the pointer's position.
    static std::optional<QPoint> originOnActiveScreen(QSize window);
};

} // namespace tessary
