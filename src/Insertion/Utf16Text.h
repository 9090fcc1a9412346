#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// UTF-8 strings measured and cut in UTF-16 code units, the unit of every text range of text insertion.
namespace tessary {

std::int64_t utf16Length(std::string_view text);

// The code unit at `index`, or none outside the text.
std::optional<char16_t> utf16UnitAt(std::string_view text, std::int64_t index);

// The units [location, location + length), or none unless the range lies inside the text.
std::optional<std::string> utf16Substring(std::string_view text, std::int64_t location, std::int64_t length);

// Whether `text` with the units [location, location + length) replaced by `replacement` equals `expected`,
// unit for unit. False unless the range lies inside the text.
bool utf16ReplacementEquals(std::string_view text, std::int64_t location, std::int64_t length,
    std::string_view replacement, std::string_view expected);

} // namespace tessary
