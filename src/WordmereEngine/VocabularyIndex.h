#pragma once

#include "WordmereEngine/DoubleMetaphone.h"
#include "WordmereEngine/MatchKey.h"
#include "WordmereEngine/UnicodeStringHash.h"
#include "WordmereEngine/VocabWord.h"

#include <unicode/unistr.h>

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace wordmere {

// The vocabulary corrector's index over its terms: one entry per accepted term, the exact match keys that
// find each entry, the terms that may be matched by sound, and the longest run of tokens worth trying.
class VocabularyIndex {
public:
    struct Entry {
        // The term's canonical without surrounding whitespace; written into corrected text as it is.
        icu::UnicodeString canonical;
        MatchKey matchKey;
        // Double Metaphone codes of the match key, at most 4 letters each.
        DoubleMetaphone::Codes codes;
        VocabWord::Matching matching;
        std::vector<std::string> exactSpellings;
    };

    // The longest span the index may raise the limit to.
    static constexpr std::int32_t spanCeiling = 8;
    // The span lengths that sound-alike matching tries.
    static constexpr std::int32_t fuzzySpans = 3;

    explicit VocabularyIndex(const std::vector<VocabWord>& words);

    const std::vector<Entry>& entries() const { return entries_; }
    // The entries an exact match key stands for, in the order they were added; empty for an unknown key.
    const std::vector<std::int32_t>& exactIndices(const icu::UnicodeString& key) const;
    // The `phonetic` entries that may be matched by sound at a span of `span` tokens (1 to 3).
    const std::vector<std::int32_t>& fuzzyBySpan(std::int32_t span) const;
    std::int32_t maxSpan() const { return maxSpan_; }

    // Whether two entries carry the same canonical (compared under canonical equivalence).
    bool sameCanonical(std::int32_t a, std::int32_t b) const;
    // Whether every entry listed under the entry's own match key has the entry's canonical.
    bool keyStandsForOneTerm(std::int32_t entry) const { return soleTermOfKey_[std::size_t(entry)]; }

private:
    void add(const VocabWord& word);
    void addKey(const icu::UnicodeString& key, std::int32_t entry);
    void raiseMaxSpan(std::int32_t span);

    std::vector<Entry> entries_;
    std::unordered_map<icu::UnicodeString, std::vector<std::int32_t>, UnicodeStringHash> exactIndex_;
    std::array<std::vector<std::int32_t>, fuzzySpans> fuzzyBySpan_;
    std::int32_t maxSpan_ = 3;
    // Derived once the index is complete.
    std::vector<icu::UnicodeString> composedCanonicals_;
    std::vector<bool> soleTermOfKey_;
};

} // namespace wordmere
