#pragma once

#include <unicode/unistr.h>

#include <string_view>

namespace wordmere::NumwordsML {

// Spoken day numbers of dates written as digits: Swedish and German ordinals before a month name or after a
// weekday («den femte maj» gives «den 5 maj», «am fünften Mai» «am 5. Mai», «fredag den femte» «fredag den
// 5»), and Spanish, French and Portuguese day numbers before a month name («el cinco de mayo» gives «el 5 de
// mayo», «le premier mai» «le 1er mai»). A day that gives no value from 1 to 31 stays as written; a language
// without dates leaves the text unchanged.
icu::UnicodeString applyDates(const icu::UnicodeString& text, std::string_view lang);

} // namespace wordmere::NumwordsML
