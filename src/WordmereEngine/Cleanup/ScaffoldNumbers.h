#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wordmere::ScaffoldPasses {

// English number words that become numerals. A run that cannot be read stays as it was spoken.

// Tens and ones («twenty-one», «Forty five») become their sum; then a run of number words and numbers of up
// to three digits that holds a scale word («two hundred and fifty», «5 hundred») becomes its value. A run
// without a scale word («one two», «nineteen 84») or of scale words alone («hundred», «a hundred») stays.
std::string joinCompoundNumbers(std::string_view text);

// The cardinals from ten to ninety and the ordinals from «fourth» to «thirtieth» become numerals («the tenth
// time» → «the 10th time»); one to nine and «first» to «third» stay words.
std::string numeralsConservative(std::string_view text);

// The value of a run of tokens: number words from one to ninety, decimal numbers, «hundred», «thousand» and
// «and», in any case. Nothing for a token of another kind, for a «thousand» after a «thousand», or for a
// value beyond the signed 64-bit range.
std::optional<std::int64_t> composeNumberRun(const std::vector<std::string>& tokens);

} // namespace wordmere::ScaffoldPasses
