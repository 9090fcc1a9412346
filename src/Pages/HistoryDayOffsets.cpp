#include "Pages/HistoryDayOffsets.h"

#include <unicode/timezone.h>

#include <cstdint>

namespace tessary {

namespace {

constexpr long long historyDayMillis = 86'400'000;

long long historyFloorDiv(long long value, long long divisor)
{
    long long quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

} // namespace

HistoryDayOffsets::HistoryDayOffsets(Time now)
    : zone_(icu::TimeZone::createDefault())
{
    today_ = localDay(now);
}

HistoryDayOffsets::~HistoryDayOffsets() = default;

int HistoryDayOffsets::offset(Time date) const
{
    auto day = localDay(date);
    return today_ && day ? static_cast<int>(*today_ - *day) : 0;
}

std::optional<long long> HistoryDayOffsets::localDay(Time time) const
{
    if (!zone_) {
        return std::nullopt;
    }
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    std::int32_t rawOffset = 0;
    std::int32_t dstOffset = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone_->getOffset(static_cast<UDate>(millis), false, rawOffset, dstOffset, status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    // Local wall-clock time has days of exactly one day's milliseconds whatever the zone's shifts, so the
    // local date's number is a floor division of the wall-clock milliseconds (a 23- or 25-hour DST day
    // still counts as one).
    return historyFloorDiv(static_cast<long long>(millis) + rawOffset + dstOffset, historyDayMillis);
}

} // namespace tessary
