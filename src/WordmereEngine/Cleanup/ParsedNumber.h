#pragma once

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace wordmere {

// The number that the whole text spells in decimal ("42", "-7", "3.25"; floating-point types also take an
// exponent), or nothing when the text is empty, holds anything else (a sign "+", spaces) or is out of range.
template <typename Number>
requires std::is_arithmetic_v<Number> std::optional<Number> parsedNumber(std::string_view text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    Number value {};
    const char* const end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

} // namespace wordmere
