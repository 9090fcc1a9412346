#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// The time stamp that begins every storage id and names the files of takes without a usable one:
// "yyyy-MM-dd_HH-mm-ss-SSS" with POSIX digits, in the user's current time zone.
namespace RecordingStamp {

using Time = std::chrono::system_clock::time_point;

std::string format(Time time);
// The time of a name that is a whole stamp and nothing else; none otherwise.
std::optional<Time> parse(std::string_view name);

} // namespace RecordingStamp

} // namespace tessary
