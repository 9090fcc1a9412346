#pragma once

#include <QRgb>

#include <optional>
#include <string>

namespace tessary {

// One path of a line icon: SVG path data with its stroke and fill style, in the icon's view-box units.
struct WMIconPath {
    enum class Cap { butt, round, square };
    enum class Join { miter, round, bevel };

    std::string d;
    // Fill the shape with the view's colour instead of stroking it.
    bool fill = false;
    double strokeWidth = 1.8;
    Cap cap = Cap::butt;
    Join join = Join::miter;
    // Fill the shape with this sRGB colour first, then stroke it with the view's colour.
    std::optional<QRgb> fillColor;

    friend bool operator==(const WMIconPath&, const WMIconPath&) = default;
};

} // namespace tessary
