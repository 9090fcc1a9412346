#pragma once

#include <string>
#include <string_view>

namespace wordmere::ScaffoldPasses {

// Clock hours from two to nine written as digits where they plainly are times: before «am», «pm» or
// «o'clock» («nine pm» → «9 pm»), and after «at», «by», «until», «till» or «around» when punctuation, the
// end of a line or a time word («tomorrow», «sharp», …) follows («at five.» → «at 5.»). «at five people»
// stays.
std::string digitizeTimes(std::string_view text);

} // namespace wordmere::ScaffoldPasses
