#pragma once

#include <string>
#include <string_view>

namespace wordmere::ScaffoldPasses {

// Removes hesitation sounds («um», «uh-huh»), a doubled function word («the the»), a repeated phrase of two
// or three words, spaces before punctuation and stray commas, then collapses runs of whitespace into one
// space and trims the ends. A single repeated word that is not a function word («very very») stays.
std::string denoise(std::string_view text);

} // namespace wordmere::ScaffoldPasses
