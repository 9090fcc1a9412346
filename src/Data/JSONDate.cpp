#include "Data/JSONDate.h"

#include <fmt/format.h>

#include <cctype>

namespace tessary::JSONDate {

namespace {

using namespace std::chrono;

struct Fields {
    year_month_day date;
    hh_mm_ss<milliseconds> clock;
};

Fields fieldsOf(Time time)
{
    auto milli = floor<milliseconds>(time);
    auto day = floor<days>(milli);
    return { year_month_day(day), hh_mm_ss<milliseconds>(milli - day) };
}

// Writes `value` as `count` digits ending just before `end`.
char* putDigits(char* end, long value, int count)
{
    for (int digit = 0; digit < count; ++digit) {
        *--end = char('0' + value % 10);
        value /= 10;
    }
    return end;
}

// By hand rather than through a formatter: a full save of a long history formats one date per entry.
std::string formatSeconds(const Fields& fields)
{
    int year = int(fields.date.year());
    if (year < 0 || year > 9999) {
        return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", year, unsigned(fields.date.month()),
            unsigned(fields.date.day()), fields.clock.hours().count(), fields.clock.minutes().count(),
            fields.clock.seconds().count());
    }
    std::string text = "0000-00-00T00:00:00";
    char* start = text.data();
    putDigits(start + 4, year, 4);
    putDigits(start + 7, long(unsigned(fields.date.month())), 2);
    putDigits(start + 10, long(unsigned(fields.date.day())), 2);
    putDigits(start + 13, long(fields.clock.hours().count()), 2);
    putDigits(start + 16, long(fields.clock.minutes().count()), 2);
    putDigits(start + 19, long(fields.clock.seconds().count()), 2);
    return text;
}

// The number written by `count` digits at `position`, or none when they are not all digits.
std::optional<int> digits(std::string_view text, std::size_t position, std::size_t count)
{
    if (position + count > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = position; i < position + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool separatorsAt(std::string_view text, std::initializer_list<std::pair<std::size_t, char>> separators)
{
    for (auto [position, separator] : separators) {
        if (position >= text.size() || text[position] != separator) {
            return false;
        }
    }
    return true;
}

// The offset east of UTC of the zone designator: "Z", "+hh:mm" or "-hh:mm" and nothing after it.
std::optional<minutes> offsetOf(std::string_view zone)
{
    if (zone == "Z") {
        return minutes(0);
    }
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':') {
        return std::nullopt;
    }
    auto hour = digits(zone, 1, 2);
    auto minute = digits(zone, 4, 2);
    if (!hour || !minute || *hour > 23 || *minute > 59) {
        return std::nullopt;
    }
    minutes offset = hours(*hour) + minutes(*minute);
    return zone[0] == '-' ? -offset : offset;
}

} // namespace

std::string format(Time time)
{
    return formatSeconds(fieldsOf(time)) + "Z";
}

std::string formatWithMilliseconds(Time time)
{
    auto fields = fieldsOf(time);
    return fmt::format("{}.{:03}Z", formatSeconds(fields), fields.clock.subseconds().count());
}

std::optional<Time> parse(std::string_view text)
{
    if (!separatorsAt(text, { { 4, '-' }, { 7, '-' }, { 10, 'T' }, { 13, ':' }, { 16, ':' } })) {
        return std::nullopt;
    }
    auto year = digits(text, 0, 4);
    auto month = digits(text, 5, 2);
    auto day = digits(text, 8, 2);
    auto hour = digits(text, 11, 2);
    auto minute = digits(text, 14, 2);
    auto second = digits(text, 17, 2);
    auto offset = offsetOf(text.substr(std::min<std::size_t>(19, text.size())));
    if (!year || !month || !day || !hour || !minute || !second || !offset) {
        return std::nullopt;
    }
    year_month_day date { std::chrono::year(*year), std::chrono::month(unsigned(*month)),
        std::chrono::day(unsigned(*day)) };
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    auto local = sys_days(date) + hours(*hour) + minutes(*minute) + seconds(*second);
    return time_point_cast<Time::duration>(local - *offset);
}

} // namespace tessary::JSONDate

void nlohmann::adl_serializer<std::chrono::system_clock::time_point>::to_json(
    nlohmann::json& json, const std::chrono::system_clock::time_point& time)
{
    json = tessary::JSONDate::format(time);
}

void nlohmann::adl_serializer<std::chrono::system_clock::time_point>::from_json(
    const nlohmann::json& json, std::chrono::system_clock::time_point& time)
{
    if (!json.is_string()) {
        throw nlohmann::json::type_error::create(302, "a date must be a string", &json);
    }
    auto parsed = tessary::JSONDate::parse(json.get_ref<const std::string&>());
    if (!parsed) {
        throw nlohmann::json::other_error::create(
            501, "not an internet date-time with whole seconds: " + json.get<std::string>(), &json);
    }
    time = *parsed;
}
