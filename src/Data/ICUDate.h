#pragma once

#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <chrono>
#include <memory>
#include <string>

namespace tessary {

// What the date texts of the stores share when they go through ICU.
namespace ICUDate {

// Milliseconds since 1970, as ICU takes a date.
UDate fromTime(std::chrono::system_clock::time_point time);
std::string utf8(const icu::UnicodeString& text);
// A formatter of `pattern` in `locale` and the current time zone; throws std::runtime_error when ICU
// cannot make it.
std::unique_ptr<icu::SimpleDateFormat> formatter(const char* pattern, const char* locale);

} // namespace ICUDate

} // namespace tessary
