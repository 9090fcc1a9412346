#pragma once

#include <string>
#include <string_view>

namespace wordmere::ScaffoldPasses {

// Repairs after the model: a spoken zero between digits («1 o 2 oh 3» → «10203»), a number of up to two
// digits before «hundred» or up to three before «thousand» multiplied out («12 thousand» → «12000»), the dash
// of a text that is one list item removed («- buy milk» → «buy milk»), and a doubled capitalised word made
// single («Paris Paris» → «Paris»). The scale words count in lower case only. The text is taken as English.
std::string cleanup(std::string_view text);

// The same for a text of the language code: the spoken zero and the scale words are English and are read only
// in an English text ("en"); in Spanish «5 o 6» is «5 or 6».
std::string cleanup(std::string_view text, std::string_view lang);

} // namespace wordmere::ScaffoldPasses
