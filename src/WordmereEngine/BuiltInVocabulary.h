#pragma once

#include "WordmereEngine/VocabWord.h"

#include <vector>

namespace wordmere::BuiltInVocabulary {

// The product and company names every corrector receives after the user's own terms. None is matched by
// sound; names that are also ordinary English words are matched only when capitalised.
const std::vector<VocabWord>& words();

// The user's terms, unchanged and in order, followed by the built-in rows whose match key no user term
// shares: a user term replaces the built-in row of the same key entirely.
std::vector<VocabWord> effectiveWords(const std::vector<VocabWord>& userWords);

} // namespace wordmere::BuiltInVocabulary
