#pragma once

#include <QPainterPath>

#include <cstdint>
#include <string_view>

namespace tessary {

// SVG path data to a painter path. Understands the ten path commands in absolute and relative form, implicit
// repetition and the reflection rules of the smooth curves; elliptical arcs become cubic curves. Results are
// kept for the life of the process, so canvases that redraw every frame parse each text once.
class SVGPath {
public:
    // Never fails: malformed text yields the path built up to the first fault.
    static QPainterPath parse(std::string_view text);

    // How many texts were parsed rather than found in the cache, for diagnostics.
    static std::uint64_t parsesPerformed();

private:
    static QPainterPath parseUncached(std::string_view text);
};

} // namespace tessary
