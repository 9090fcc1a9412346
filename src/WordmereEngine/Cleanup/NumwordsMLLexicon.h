#pragma once

#include "WordmereEngine/Cleanup/NumwordsMLLangConfig.h"

#include <unicode/umachine.h>
#include <unicode/unistr.h>

#include <string_view>
#include <vector>

// The word tables of the multilingual number words: Swedish ("sv"), German ("de"), Spanish ("es"), French
// ("fr") and Portuguese ("pt"). Every word is stored folded (see foldWord). The tables are built on first
// use, safely under concurrent first use, and only read afterwards. A table that is kept per language answers
// nullptr for a code it has no entry for ("en", "", "DE", any other).
namespace wordmere::NumwordsML {

const LangConfig* langConfig(std::string_view lang);

// The thousands separator: a space for "sv" and "fr", "." for "de", "es" and "pt".
const icu::UnicodeString* sep(std::string_view lang);

// The word for "and".
const WordSet* connectors(std::string_view lang);

// Articles that are also the number one: they stay words when they stand alone.
const WordSet* articleGuard(std::string_view lang);

// The letters, accented or not, that a folded letter stands for in a pattern; empty for a letter without a
// class. Danish ø, which none of the five languages writes, has none.
std::u16string_view accentClass(UChar32 letter);

// The French compounds 70 to 99 that are read whole («soixante-dix», «quatre-vingt-un»). They are not part of
// the French configuration.
const WordValues& frFixed();

// The pieces that fused German and Swedish number words are cut into, longest first.
const std::vector<icu::UnicodeString>& deMorphs();
const std::vector<icu::UnicodeString>& svMorphs();

// Swedish words that are never cut: every Swedish number word and «ettusen».
const WordSet& svMorphVal();

// Month names in calendar order (Spanish holds both «septiembre» and «setiembre»).
const std::vector<icu::UnicodeString>* months(std::string_view lang);

// Weekday names, only for "sv" and "de".
const std::vector<icu::UnicodeString>* weekdays(std::string_view lang);

} // namespace wordmere::NumwordsML
