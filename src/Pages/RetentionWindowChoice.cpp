#include "Pages/RetentionWindowChoice.h"

#include <algorithm>

namespace tessary {

using Unit = RecordingRetention::Unit;

RecordingRetention RetentionWindowChoice::forUnit(
    int segment, const RecordingRetention& current, std::optional<int> lastFiniteCount)
{
    if (segment == 2)
        return RecordingRetention::forever();
    int count = menuMaximum;
    if (current.unit() != Unit::forever)
        count = current.count();
    else if (lastFiniteCount)
        count = std::clamp(*lastFiniteCount, 1, menuMaximum);
    // A count kept from the other unit may exceed what this unit stores: weeks(52) becomes months(36),
    // which is what the setting would read back as at the next start.
    if (segment == 0)
        return RecordingRetention::weeks(std::min(count, RecordingRetention::maximumWeeks));
    return RecordingRetention::months(std::min(count, RecordingRetention::maximumMonths));
}

std::optional<RecordingRetention> RetentionWindowChoice::forCount(
    int count, const RecordingRetention& current)
{
    switch (current.unit()) {
    case Unit::weeks:
        return RecordingRetention::weeks(count);
    case Unit::months:
        return RecordingRetention::months(count);
    case Unit::forever:
        break;
    }
    return std::nullopt;
}

RetentionWindowChoice::Step RetentionWindowChoice::step(
    const RecordingRetention& next, const RecordingRetention& current)
{
    if (next.rawValue() == current.rawValue())
        return Step::none;
    if (next.unit() == Unit::forever)
        return Step::commit;
    if (current.unit() == Unit::forever)
        return Step::ask;
    return *next.window() < *current.window() ? Step::ask : Step::commit;
}

int RetentionWindowChoice::segment(const RecordingRetention& window)
{
    switch (window.unit()) {
    case Unit::weeks:
        return 0;
    case Unit::months:
        return 1;
    case Unit::forever:
        break;
    }
    return 2;
}

} // namespace tessary
