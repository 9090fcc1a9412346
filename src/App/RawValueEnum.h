#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace tessary {

// A text-backed enumeration specialises RawValues with `cases`: every case with its fixed text, in the order
// in which the enumeration lists its cases. The texts are stored values, so they never change.
template <typename E> struct RawValues;

template <typename E> constexpr std::string_view rawValue(E value)
{
    for (const auto& [candidate, text] : RawValues<E>::cases) {
        if (candidate == value) {
            return text;
        }
    }
    return {};
}

// The case whose text is exactly `text` (case-sensitive, not trimmed), or nothing.
template <typename E> constexpr std::optional<E> fromRawValue(std::string_view text)
{
    for (const auto& [candidate, candidateText] : RawValues<E>::cases) {
        if (candidateText == text) {
            return candidate;
        }
    }
    return std::nullopt;
}

template <typename E> constexpr auto allCases()
{
    std::array<E, RawValues<E>::cases.size()> result {};
    for (std::size_t index = 0; index < result.size(); ++index) {
        result[index] = RawValues<E>::cases[index].first;
    }
    return result;
}

} // namespace tessary
