#include "App/WMIcon.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace tessary {

namespace {

using Cap = WMIconPath::Cap;
using Join = WMIconPath::Join;

// The secondary surface colour of the theme, #F2F5FE: the advanced icon's knobs keep it whatever colour
// the icon is drawn in.
constexpr QRgb knobFill = 0xFFF2F5FE;

WMIconPath stroked(std::string d, double width = 1.8, Cap cap = Cap::butt, Join join = Join::miter)
{
    return WMIconPath { std::move(d), false, width, cap, join, std::nullopt };
}

WMIconPath filled(std::string d)
{
    return WMIconPath { std::move(d), true, 1.8, Cap::butt, Join::miter, std::nullopt };
}

// The shortest decimal text that reads back to the same double, with ".0" after whole numbers.
std::string number(double value)
{
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    if (text.find_first_of(".en") == std::string::npos) {
        text += ".0";
    }
    return text;
}

} // namespace

WMIcon::WMIcon(std::string_view name, double viewBox, std::vector<WMIconPath> paths)
    : name_(name)
    , viewBox_(viewBox)
    , paths_(std::move(paths))
{
}

std::string WMIcon::rect(double x, double y, double w, double h, double rx)
{
    double r = std::min({ rx, w / 2, h / 2 });
    std::string arc = "a" + number(r) + " " + number(r) + " 0 0 1 ";
    return "M" + number(x + r) + " " + number(y) + "h" + number(w - 2 * r) + arc + number(r) + " " + number(r)
        + "v" + number(h - 2 * r) + arc + number(-r) + " " + number(r) + "h" + number(-(w - 2 * r)) + arc
        + number(-r) + " " + number(-r) + "v" + number(-(h - 2 * r)) + arc + number(r) + " " + number(-r)
        + "Z";
}

std::string WMIcon::circle(double cx, double cy, double r)
{
    std::string arc = "a" + number(r) + " " + number(r) + " 0 1 0 ";
    return "M" + number(cx - r) + " " + number(cy) + arc + number(2 * r) + " 0" + arc + number(-2 * r)
        + " 0Z";
}

const WMIcon& WMIcon::home()
{
    static const WMIcon icon("home", 16, { stroked("M2 7.5 8 2l6 5.5V14H2z") });
    return icon;
}

const WMIcon& WMIcon::dictation()
{
    static const WMIcon icon(
        "dictation", 16, { stroked(rect(5.5, 1.5, 5, 8, 2.5)), stroked("M3 8a5 5 0 0 0 10 0M8 13v2") });
    return icon;
}

const WMIcon& WMIcon::models()
{
    static const WMIcon icon("models", 16,
        { stroked(rect(3, 3, 10, 10, 2)),
            stroked("M6 1v2M10 1v2M6 13v2M10 13v2M1 6h2M1 10h2M13 6h2M13 10h2") });
    return icon;
}

const WMIcon& WMIcon::transcribe()
{
    static const WMIcon icon("transcribe", 16,
        { stroked("M4 1.5h5L13 5v9.5H4z", 1.8, Cap::round),
            stroked("M8.5 7v4M6.8 9.3 8.5 11l1.7-1.7", 1.8, Cap::round) });
    return icon;
}

const WMIcon& WMIcon::vocabulary()
{
    static const WMIcon icon(
        "vocabulary", 16, { stroked("M3 2h8a2 2 0 0 1 2 2v10H5a2 2 0 0 1-2-2zM3 11h10") });
    return icon;
}

const WMIcon& WMIcon::replacements()
{
    static const WMIcon icon(
        "replacements", 16, { stroked("M5 1.5h6M5 14.5h6M8 1.5v13M3.5 5 1.5 8l2 3M12.5 5l2 3-2 3") });
    return icon;
}

const WMIcon& WMIcon::history()
{
    static const WMIcon icon("history", 16, { stroked(circle(8, 8, 6.5)), stroked("M8 4.5V8l2.5 1.5") });
    return icon;
}

const WMIcon& WMIcon::cleanup()
{
    static const WMIcon icon("cleanup", 16,
        { filled("M8 1.6 9.2 4.9l3.3 1.2-3.3 1.2L8 10.6 6.8 7.3 3.5 6.1l3.3-1.2zM12.7 10l.65 1.75L15.1 "
                 "12.4l-1.75.65L12.7 "
                 "14.8l-.65-1.75-1.75-.65 1.75-.65z") });
    return icon;
}

const WMIcon& WMIcon::modes()
{
    static const WMIcon icon("modes", 16, { stroked("M11 2.5 13.5 5 6 12.5l-3.5 1 1-3.5z") });
    return icon;
}

const WMIcon& WMIcon::advanced()
{
    auto knob = [](double cx, double cy) {
        auto path = stroked(circle(cx, cy, 1.9));
        path.fillColor = knobFill;
        return path;
    };
    static const WMIcon icon("advanced", 16,
        { stroked("M2 4.5h3.2M9.4 4.5H14M2 11.5h6.2M12.4 11.5H14", 1.8, Cap::round), knob(7.3, 4.5),
            knob(10.3, 11.5) });
    return icon;
}

const WMIcon& WMIcon::updates()
{
    static const WMIcon icon("updates", 16,
        { stroked("M8 1.5V10M4.5 6.5 8 10l3.5-3.5", 1.8, Cap::round, Join::round),
            stroked("M2 13.5h12", 1.8, Cap::round) });
    return icon;
}

const WMIcon& WMIcon::bug()
{
    static const WMIcon icon("bug", 16,
        { stroked(circle(8, 9.5, 4)),
            stroked("M8 5.5V3.5M5.2 6.4 3.6 4.8M10.8 6.4l1.6-1.6M2 9.5h2M12 9.5h2M4.2 13.2l1.4-1.2M11.8 "
                    "13.2l-1.4-1.2",
                1.8, Cap::round) });
    return icon;
}

const WMIcon& WMIcon::copy()
{
    static const WMIcon icon("copy", 16,
        { stroked(rect(5.5, 5.5, 8.5, 8.5, 2), 1.7, Cap::butt, Join::round),
            stroked(
                "M10.5 3.5v-.4A1.6 1.6 0 0 0 8.9 1.5H3.6A2.1 2.1 0 0 0 1.5 3.6v5.3a1.6 1.6 0 0 0 1.6 1.6h.4",
                1.7, Cap::butt, Join::round) });
    return icon;
}

const WMIcon& WMIcon::undo()
{
    static const WMIcon icon("undo", 16,
        { stroked("M6.5 3 3 6.5 6.5 10", 2, Cap::round, Join::round),
            stroked("M3 6.5h7a3.5 3.5 0 0 1 0 7H8", 2, Cap::round, Join::round) });
    return icon;
}

const WMIcon& WMIcon::sparkle()
{
    static const WMIcon icon("sparkle", 16,
        { filled("M8 1.5 9.3 5.2 13 6.5 9.3 7.8 8 11.5 6.7 7.8 3 6.5l3.7-1.3zM12.8 10.6l.6 1.5 "
                 "1.5.6-1.5.6-.6 1.5-.6-1.5-1.5-"
                 ".6 1.5-.6z") });
    return icon;
}

const WMIcon& WMIcon::dropTray()
{
    static const WMIcon icon(
        "dropTray", 24, { stroked("M12 4v10M8 10l4 4 4-4M4 18.5h16", 2, Cap::round, Join::round) });
    return icon;
}

const std::vector<const WMIcon*>& WMIcon::all()
{
    static const std::vector<const WMIcon*> icons { &home(), &dictation(), &models(), &transcribe(),
        &vocabulary(), &replacements(), &history(), &cleanup(), &modes(), &advanced(), &updates(), &bug(),
        &copy(), &undo(), &sparkle(), &dropTray() };
    return icons;
}

} // namespace tessary
