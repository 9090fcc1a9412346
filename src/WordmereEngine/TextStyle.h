#pragma once

#include <optional>
#include <string_view>

namespace wordmere {

// The writing style asked of the polish, as sent with every polish request by its raw value.
enum class TextStyle {
    formal,
    casual,
    veryCasual,
    excited,
};

std::string_view rawValue(TextStyle value);
// The case whose raw value equals the text exactly, or nothing.
std::optional<TextStyle> textStyleFromRawValue(std::string_view text);

} // namespace wordmere
