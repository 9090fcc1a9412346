#pragma once

#include <string>
#include <string_view>

namespace wordmere::ScaffoldPasses {

// Repairs after the model: a spoken zero between digits («1 o 2 oh 3» → «10203»), a number of up to two
// digits before «hundred» or up to three before «thousand» multiplied out («12 thousand» → «12000»), the dash
// of a text that is one list item removed («- buy milk» → «buy milk»), and a doubled capitalised word made
// single («Paris Paris» → «Paris»). The scale words count in lower case only.
std::string cleanup(std::string_view text);

} // namespace wordmere::ScaffoldPasses
