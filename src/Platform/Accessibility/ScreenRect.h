#pragma once

namespace tessary::platform {

// A rectangle in screen coordinates: origin at the top left of the screen, y growing downwards.
struct ScreenRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

} // namespace tessary::platform
