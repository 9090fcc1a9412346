#pragma once

#include <cstdint>
#include <string_view>

namespace wordmere::ContractV2 {

// The number of words of a text: the pieces left between spaces, tabs, line feeds and carriage returns.
// No other character separates words; punctuation standing apart is a word of its own.
std::int32_t wordCount(std::string_view text);

} // namespace wordmere::ContractV2
