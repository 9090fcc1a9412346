#include "Theme/Symbol.h"

#include <algorithm>

namespace tessary {

namespace {

using Cap = WMIconPath::Cap;
using Join = WMIconPath::Join;

WMIconPath stroke(std::string d, double width = 1.8, Cap cap = Cap::round, Join join = Join::round)
{
    return WMIconPath { std::move(d), false, width, cap, join, std::nullopt };
}

WMIconPath fill(std::string d)
{
    return WMIconPath { std::move(d), true, 1.8, Cap::butt, Join::miter, std::nullopt };
}

// The symbols of the setup pages: the two models and the two permissions.
void addSetupSymbols(std::vector<WMIcon>& symbols)
{
    symbols.emplace_back("waveform", 16, std::vector { stroke("M2 6.5v3M5 4v8M8 2v12M11 4.5v7M14 6.5v3") });
    symbols.emplace_back("sparkles", 16,
        std::vector { fill("M6.5 3.5Q7.3 8.2 12 9Q7.3 9.8 6.5 14.5Q5.7 9.8 1 9Q5.7 8.2 6.5 3.5Z"),
            fill("M12.5 1Q12.8 3.2 15 3.5Q12.8 3.8 12.5 6Q12.2 3.8 10 3.5Q12.2 3.2 12.5 1Z") });
    symbols.emplace_back("mic", 16,
        std::vector { stroke(WMIcon::rect(5.5, 1.5, 5, 8, 2.5), 1.6), stroke("M3 7.5a5 5 0 0 0 10 0", 1.6),
            stroke("M8 12.5V15M5.5 15h5", 1.6) });
    symbols.emplace_back("keyboard", 16,
        std::vector { stroke(WMIcon::rect(1, 3.5, 14, 9, 2), 1.5),
            stroke("M4 6.3h.01M6.7 6.3h.01M9.3 6.3h.01M12 6.3h.01M4 8.5h.01M6.7 8.5h.01M9.3 8.5h.01M12 "
                   "8.5h.01",
                1.6),
            stroke("M5.5 10.6h5", 1.5) });
}

std::vector<WMIcon> makeSymbols()
{
    std::vector<WMIcon> symbols;
    symbols.emplace_back("checkmark", 16, std::vector { stroke("M3 8.5 6.5 12 13 4.5", 2) });
    symbols.emplace_back("xmark", 16, std::vector { stroke("M3.5 3.5 12.5 12.5M12.5 3.5 3.5 12.5", 2.2) });
    symbols.emplace_back("sidebar.left", 16,
        std::vector { stroke(WMIcon::rect(1.5, 2.5, 13, 11, 2.5), 1.5), stroke("M6 2.5v11", 1.5),
            stroke("M3.4 5.5h.8M3.4 7.5h.8", 1.3) });
    symbols.emplace_back("arrow.clockwise", 16,
        std::vector { stroke("M13.5 8a5.5 5.5 0 1 1-1.6-3.9"), stroke("M12.3 1.2v3.2H9.1") });
    symbols.emplace_back("arrow.down", 16, std::vector { stroke("M8 2v11M3.5 8.5 8 13l4.5-4.5") });
    symbols.emplace_back("magnifyingglass", 16,
        std::vector { stroke(WMIcon::circle(7, 7, 4.75)), stroke("M10.5 10.5 14 14", 2) });
    // The mark and the dot are holes in the triangle (odd-even fill).
    symbols.emplace_back("exclamationmark.triangle.fill", 16,
        std::vector { fill("M8 1.5a1.3 1.3 0 0 1 1.13.66l5.9 10.4A1.3 1.3 0 0 1 13.9 14.5H2.1a1.3 1.3 0 0 "
                           "1-1.13-1.94l5.9-10.4A1.3 1.3 0 0 1 8 1.5zM7.15 5.2h1.7l-.35 4.9h-1zM8 "
                           "11.1a.95.95 0 1 1 0 1.9.95.95 0 1 1 0-1.9z") });
    symbols.emplace_back("chevron.down", 16, std::vector { stroke("M3.5 6 8 10.5 12.5 6", 2.2) });
    addSetupSymbols(symbols);
    return symbols;
}

const std::vector<WMIcon>& symbols()
{
    static const std::vector<WMIcon> set = makeSymbols();
    return set;
}

} // namespace

const WMIcon* Symbol::named(std::string_view name)
{
    const auto& set = symbols();
    auto found
        = std::find_if(set.begin(), set.end(), [&](const WMIcon& icon) { return icon.name() == name; });
    return found == set.end() ? nullptr : &*found;
}

const std::vector<const WMIcon*>& Symbol::all()
{
    static const std::vector<const WMIcon*> pointers = [] {
        std::vector<const WMIcon*> list;
        for (const WMIcon& icon : symbols()) {
            list.push_back(&icon);
        }
        return list;
    }();
    return pointers;
}

} // namespace tessary
