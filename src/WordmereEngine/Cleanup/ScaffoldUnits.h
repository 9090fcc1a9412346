#pragma once

#include <string>
#include <string_view>

namespace wordmere::ScaffoldPasses {

// Amounts of storage, percentages and temperatures in their written form: a digit word before a unit
// becomes a digit, then «gigs» and «gigabytes» become «GB», «megabytes» «MB», «percent» «%» and «degrees
// celsius» or «fahrenheit» «°C» or «°F» («nine degrees celsius» → «9°C»). Before a currency word or the
// abbreviations «gb» and «mb» only the digit word changes («five gb» → «5 gb»).
std::string unitsNormalize(std::string_view text);

} // namespace wordmere::ScaffoldPasses
