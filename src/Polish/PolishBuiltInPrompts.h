#pragma once

#include <string_view>

namespace tessary {

// The system prompts built into the application.
namespace PolishBuiltInPrompts {

// The prompt of selection polish: one line, 1,141 bytes.
std::string_view selection();
// The general prompt a tier's own general prompt is replaced by when it is the known trained text: three
// blocks joined by an empty line, 4,520 bytes, the last block's unit table a JSON object on one line.
std::string_view general();

} // namespace PolishBuiltInPrompts

} // namespace tessary
