#pragma once

#include <unicode/uversion.h>

#include <chrono>
#include <memory>
#include <optional>

U_NAMESPACE_BEGIN
class TimeZone;
U_NAMESPACE_END

namespace tessary {

// Counts calendar days from a date's local day to today's in the user's time zone: 0 today, 1 yesterday,
// negative for a day after today. Made once per drawing, so the zone is read once for every entry.
class HistoryDayOffsets {
public:
    using Time = std::chrono::system_clock::time_point;

    explicit HistoryDayOffsets(Time now);
    ~HistoryDayOffsets();

    // 0 when the time zone gives no offset for either date.
    int offset(Time date) const;

private:
    // The number of the local day that holds `time`, or none.
    std::optional<long long> localDay(Time time) const;

    std::unique_ptr<icu::TimeZone> zone_;
    std::optional<long long> today_;
};

} // namespace tessary
