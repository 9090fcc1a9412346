#pragma once

#include "Data/RecordingRetention.h"

#include <optional>

namespace tessary {

// How the recordings card turns a tap into a retention window, and whether the new window may be committed
// at once or deletes recordings and must be confirmed first.
struct RetentionWindowChoice {
    enum class Step { none, commit, ask };

    static constexpr int menuMaximum = 12;

    // The window a tap on a unit segment gives (0 weeks, 1 months, 2 forever). A finite window keeps its
    // count, lowered to what the new unit can store; leaving forever returns to the last committed count,
    // clamped to the menu's 1…12, or to 12.
    static RecordingRetention forUnit(
        int segment, const RecordingRetention& current, std::optional<int> lastFiniteCount);
    // The window a count chosen in the menu gives in the current unit; none while the window is forever.
    static std::optional<RecordingRetention> forCount(int count, const RecordingRetention& current);
    // Nothing for the same window; a shorter window, or any finite one after forever, asks first.
    static Step step(const RecordingRetention& next, const RecordingRetention& current);
    // The segment that shows the window's unit.
    static int segment(const RecordingRetention& window);
};

} // namespace tessary
