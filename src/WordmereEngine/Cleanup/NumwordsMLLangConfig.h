#pragma once

#include "WordmereEngine/UnicodeStringHash.h"

#include <unicode/unistr.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace wordmere::NumwordsML {

// Folded number words and their values.
using WordValues = std::unordered_map<icu::UnicodeString, std::int64_t, UnicodeStringHash>;
using WordSet = std::unordered_set<icu::UnicodeString, UnicodeStringHash>;

// The number words of one language, by the part each plays when words are composed into a value. Every key
// is folded (lower case, no diacritics, ß written ss).
struct LangConfig {
    std::string code;
    // Values below 100 that add to the current group.
    WordValues units;
    // Whole hundreds (100 to 900) that add to the current group.
    WordValues hundredsWord;
    // Words that multiply the current group by 100.
    WordValues hundredMult;
    // Words that multiply the current group by 1000 and close it.
    WordValues thousand;
    // Words that multiply the current group by their value and close it.
    WordValues million;
    // The word for "and" that joins number words.
    WordSet connector;
    // Every key above and the connector.
    WordSet allWords;
};

} // namespace wordmere::NumwordsML
