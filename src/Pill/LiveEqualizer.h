#pragma once

#include <QRectF>

#include <array>

class QPainter;

namespace tessary {

// The recording pill's level bars: seven capsules whose heights follow the input level with a bell-shaped
// profile and, unless motion is reduced, a wobble travelling along the row.
struct LiveEqualizer {
    static constexpr int maxBars = 7;
    static constexpr double floorHeight = 2;

    float level = 0;
    bool reduceMotion = false;
    int bars = maxBars;
    double barWidth = 4.2;
    double gap = 3;
    double capH = 16;
    // Added to each bar's height while it eases into a new level.
    std::array<double, maxBars> offsets {};

    // The height of bar `bar` (0…6) at `seconds` for `level`; a level above 1 counts as 1, a negative or
    // NaN level as 0. Between 2 and 16.
    static double height(int bar, double seconds, float level, bool reduceMotion);

    double rowWidth() const { return bars * barWidth + (bars - 1) * gap; }
    // Draws the bars centred in `row` at `seconds`.
    void paint(QPainter& painter, const QRectF& row, double seconds) const;
};

} // namespace tessary
