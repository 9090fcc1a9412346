#pragma once

#include <unicode/timezone.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>

namespace tessary::testing {

// The moment a wall clock in ICU's default time zone shows the given local date and time.
inline std::chrono::system_clock::time_point localWallTime(
    int year, int month, int day, int hour, int minute = 0, int second = 0)
{
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    std::tm fields {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    auto utc = std::chrono::system_clock::from_time_t(timegm(&fields));
    auto millis = static_cast<UDate>(
        std::chrono::duration_cast<std::chrono::milliseconds>(utc.time_since_epoch()).count());
    std::int32_t raw = 0;
    std::int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone->getOffset(millis, true, raw, dst, status);
    return utc - std::chrono::milliseconds(raw + dst);
}

} // namespace tessary::testing
