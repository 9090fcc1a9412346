#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessary {

// Pieces of JSON text appended straight to a buffer, byte for byte as nlohmann::json::dump writes them, for
// documents too large to build as a JSON tree first.
namespace JSONText {

// `text` as a JSON string: quotes, backslashes and control characters escaped, UTF-8 kept as it is. Throws
// nlohmann::json::type_error, as dump does, for text that is not UTF-8.
void appendString(std::string& out, std::string_view text);
void appendNumber(std::string& out, double value);
void appendInteger(std::string& out, std::int64_t value);
void appendBoolean(std::string& out, bool value);

} // namespace JSONText

} // namespace tessary
