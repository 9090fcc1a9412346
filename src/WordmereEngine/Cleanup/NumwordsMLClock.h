#pragma once

#include <unicode/unistr.h>

#include <string_view>

namespace wordmere::NumwordsML {

// Spoken clock times written with digits in each language's form: «klockan fem och trettio» gives
// «kl. 05:30», «um halb drei» «um 02:30 Uhr», «a las cinco y media» «a las 5:30», «à cinq heures et demie»
// «à 5h30», «às cinco e vinte» «às 5:20». The preposition and article of Spanish, French and Portuguese are
// kept as written. A time whose words give no value, or a value outside the range its form allows, stays as
// written; a language without clock forms leaves the text unchanged.
icu::UnicodeString applyClock(const icu::UnicodeString& text, std::string_view lang);

} // namespace wordmere::NumwordsML
