#pragma once

#include <string>
#include <string_view>

namespace wordmere::LangID {

// The language of a text as "sv", "es", "fr", "de", "pt" or "en", from counts of short common words and
// of letters typical of each language. English is the default: another language is named only when its
// evidence is clearly ahead.
std::string detect(std::string_view text);

// Whether detect() names English.
bool isEnglish(std::string_view text);

} // namespace wordmere::LangID
