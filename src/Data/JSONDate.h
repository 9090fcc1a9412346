#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// Dates in the application's JSON documents: ISO-8601 internet date-time in UTC with whole seconds and the
// suffix Z, for example 2026-03-05T14:07:09Z.
namespace JSONDate {

using Time = std::chrono::system_clock::time_point;

// The date to the whole second (the fraction is dropped), in UTC.
std::string format(Time time);
// The date with milliseconds, for example 2026-03-05T14:07:09.250Z.
std::string formatWithMilliseconds(Time time);
// Reads "YYYY-MM-DDTHH:MM:SS" followed by Z or a +hh:mm / -hh:mm offset. None for anything else, a date with
// a fractional second included.
std::optional<Time> parse(std::string_view text);

} // namespace JSONDate

} // namespace tessary

// Every std::chrono::system_clock::time_point in a document is written and read as a JSON date.
template <> struct nlohmann::adl_serializer<std::chrono::system_clock::time_point> {
    static void to_json(nlohmann::json& json, const std::chrono::system_clock::time_point& time);
    // Throws nlohmann::json::exception for a value that is not a date string.
    static void from_json(const nlohmann::json& json, std::chrono::system_clock::time_point& time);
};
