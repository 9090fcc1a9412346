#pragma once

#include <unicode/unistr.h>

#include <string_view>

namespace wordmere::NumwordsML {

// Month names in the language's letter case: capitalised in German («im mai» gives «im Mai»), lower case in
// the others («i Maj» gives «i maj»). Only whole words are months: «Maison», «Junior» and «Email» stay. A
// language without month names leaves the text unchanged.
icu::UnicodeString normalizeMonthCase(const icu::UnicodeString& text, std::string_view lang);

} // namespace wordmere::NumwordsML
