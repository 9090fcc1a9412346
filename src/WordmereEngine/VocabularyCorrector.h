#pragma once

#include "WordmereEngine/VocabWord.h"
#include "WordmereEngine/VocabularyIndex.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace wordmere {

// Rewrites transcribed text so that the user's names and terms are spelled as the user wrote them. Built
// fresh for every use from the merged vocabulary; immutable once built and usable from any thread.
class VocabularyCorrector {
public:
    explicit VocabularyCorrector(const std::vector<VocabWord>& words);

    const VocabularyIndex& index() const { return index_; }

    // The edit distance between two texts in characters (optimal string alignment), characters compared
    // under canonical equivalence.
    static std::int32_t damerauLevenshtein(std::string_view a, std::string_view b);

private:
    VocabularyIndex index_;
};

} // namespace wordmere
