#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace tessary {

// The day labels under which the history, home and transcript lists group their rows: "TODAY",
// "YESTERDAY", or the short date ("MON 3 MAR") in the user's calendar and time zone.
namespace DayGrouping {

using Time = std::chrono::system_clock::time_point;

// The label of `date`'s day seen from `now`'s day; a day after now's gets its short date too.
std::string label(Time date, Time now);
// The label of the day `offset` days before now's day.
std::string label(int offset, Time now);
// The start of the day `offset` calendar days before now's day, or none when the calendar cannot form it.
std::optional<Time> startOfDayBefore(int offset, Time now);

} // namespace DayGrouping

} // namespace tessary
