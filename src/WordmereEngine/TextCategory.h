#pragma once

#include <optional>
#include <string_view>

namespace wordmere {

// The kind of text being dictated, as sent with every polish request by its raw value.
enum class TextCategory {
    personal,
    work,
    email,
    other,
    code,
    ai,
};

std::string_view rawValue(TextCategory value);
// The case whose raw value equals the text exactly, or nothing.
std::optional<TextCategory> textCategoryFromRawValue(std::string_view text);

} // namespace wordmere
