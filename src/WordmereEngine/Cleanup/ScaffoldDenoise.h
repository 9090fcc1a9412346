#pragma once

#include <string>
#include <string_view>

namespace wordmere::ScaffoldPasses {

// Removes hesitation sounds («um», «uh-huh»), a doubled function word («the the»), a repeated phrase of two
// or three words, spaces before punctuation and stray commas, then collapses runs of whitespace into one
// space and trims the ends. A single repeated word that is not a function word («very very») stays, and so
// does a repeated phrase of spoken numbers («five five five one two one two»). The text is taken as English.
std::string denoise(std::string_view text);

// The same for a text of the language code: the English hesitation sounds «um», «uh» and «uh-huh» go only
// from an English text ("en"), since «um» is a word in German and Portuguese; the number words and connectors
// of a repeated number phrase are those of the language (see isSpokenNumberWord).
std::string denoise(std::string_view text, std::string_view lang);

} // namespace wordmere::ScaffoldPasses
