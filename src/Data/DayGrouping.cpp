#include "Data/DayGrouping.h"

#include "Data/ICUDate.h"

#include <unicode/calendar.h>

#include <memory>
#include <optional>

namespace tessary::DayGrouping {

namespace {

std::unique_ptr<icu::Calendar> calendarAt(Time time)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(status));
    if (U_FAILURE(status)) {
        return nullptr;
    }
    calendar->setTime(ICUDate::fromTime(time), status);
    return U_SUCCESS(status) ? std::move(calendar) : nullptr;
}

// The local day number of `time` (a Julian day in the current calendar and zone).
std::optional<std::int32_t> dayNumber(Time time)
{
    auto calendar = calendarAt(time);
    if (!calendar) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    auto day = calendar->get(UCAL_JULIAN_DAY, status);
    return U_SUCCESS(status) ? std::optional(day) : std::nullopt;
}

std::string shortDate(Time date)
{
    auto formatter = ICUDate::formatter("EEE d MMM", "en_GB");
    icu::UnicodeString text;
    formatter->format(ICUDate::fromTime(date), text);
    text.toUpper(icu::Locale::getRoot());
    text.findAndReplace(u",", u"");
    return ICUDate::utf8(text);
}

} // namespace

std::optional<Time> startOfDayBefore(int offset, Time now)
{
    auto calendar = calendarAt(now);
    if (!calendar) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    calendar->set(UCAL_HOUR_OF_DAY, 0);
    calendar->set(UCAL_MINUTE, 0);
    calendar->set(UCAL_SECOND, 0);
    calendar->set(UCAL_MILLISECOND, 0);
    calendar->add(UCAL_DATE, -offset, status);
    auto millis = calendar->getTime(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return Time(std::chrono::duration_cast<Time::duration>(std::chrono::milliseconds(std::int64_t(millis))));
}

std::string label(Time date, Time now)
{
    auto day = dayNumber(date);
    auto today = dayNumber(now);
    auto count = day && today ? *today - *day : 0;
    if (count == 0) {
        return "TODAY";
    }
    if (count == 1) {
        return "YESTERDAY";
    }
    return shortDate(date);
}

std::string label(int offset, Time now)
{
    if (offset == 0) {
        return "TODAY";
    }
    if (offset == 1) {
        return "YESTERDAY";
    }
    return label(startOfDayBefore(offset, now).value_or(now), now);
}

} // namespace tessary::DayGrouping
