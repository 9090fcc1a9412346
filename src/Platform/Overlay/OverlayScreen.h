#pragma once

#include <QRect>

namespace tessary::platform {

// One monitor of the desktop: its whole frame and the part not taken by panels and docks, in screen
// coordinates (y grows downwards).
struct OverlayScreen {
    QRect frame;
    QRect workArea;
    bool primary = false;

    bool operator==(const OverlayScreen&) const = default;
};

} // namespace tessary::platform
