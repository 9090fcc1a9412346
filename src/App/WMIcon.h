#pragma once

#include "App/WMIconPath.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// One of the application's line icons: a square drawing area and the paths drawn in it, in order. Each icon
// of the set is built once, on first use.
class WMIcon {
public:
    WMIcon(std::string_view name, double viewBox, std::vector<WMIconPath> paths);

    static const WMIcon& home();
    static const WMIcon& dictation();
    static const WMIcon& models();
    static const WMIcon& transcribe();
    static const WMIcon& vocabulary();
    static const WMIcon& replacements();
    static const WMIcon& history();
    static const WMIcon& cleanup();
    static const WMIcon& modes();
    static const WMIcon& advanced();
    static const WMIcon& updates();
    static const WMIcon& bug();
    static const WMIcon& copy();
    static const WMIcon& undo();
    static const WMIcon& sparkle();
    static const WMIcon& dropTray();

    // Every icon of the set, in the order above.
    static const std::vector<const WMIcon*>& all();

    // Path data of a rounded rectangle; the corner radius is clamped to half the width and half the height.
    static std::string rect(double x, double y, double w, double h, double rx);
    // Path data of a circle drawn as two half-circle arcs from its leftmost point.
    static std::string circle(double cx, double cy, double r);

    std::string_view name() const { return name_; }
    // The side of the square drawing area, in path units.
    double viewBox() const { return viewBox_; }
    const std::vector<WMIconPath>& paths() const { return paths_; }

    friend bool operator==(const WMIcon&, const WMIcon&) = default;

private:
    std::string name_;
    double viewBox_;
    std::vector<WMIconPath> paths_;
};

} // namespace tessary
