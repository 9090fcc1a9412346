#pragma once

#include "WordmereEngine/Cleanup/NumwordsMLLangConfig.h"

#include <unicode/unistr.h>

#include <cstdint>
#include <optional>

// The Swedish and German ordinals of the days of a month. The tables are built on first use, safely under
// concurrent first use, and only read afterwards.
namespace wordmere::NumwordsML {

// Swedish ordinals 1 to 31 by folded form («forsta» 1, «tjugofjarde» 24).
const WordValues& svOrd();

// German ordinals by folded form, in the "-e" and the "-en" form («funfte», «funften» 5), for 1 to 20 and 30.
const WordValues& deOrd();

// The Swedish ordinals as a pattern fragment, longest first, each matching with or without its accents.
const icu::UnicodeString& svOrdAlt();

// The day that a German ordinal word stands for, 1 to 31: a word of the table, or a fused number word with an
// ordinal ending («einundzwanzigsten» 21). Nothing for any other word («hundertsten», «schönen»).
std::optional<std::int64_t> deOrdinalValue(const icu::UnicodeString& word);

} // namespace wordmere::NumwordsML
