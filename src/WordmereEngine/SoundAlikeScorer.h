#pragma once

#include "WordmereEngine/MatchKey.h"
#include "WordmereEngine/VocabularyIndex.h"

#include <cstdint>
#include <optional>

namespace wordmere {

// A sound-alike match: the entry and its score, from 0 to 0.25, lower being better.
struct FuzzyMatch {
    std::int32_t entry = -1;
    double score = 0;

    bool operator==(const FuzzyMatch&) const = default;
};

// The edit distance between two match keys, counted in characters (optimal string alignment); limit + 1
// when it exceeds `limit`.
std::int32_t damerauLevenshtein(const MatchKey& a, const MatchKey& b, std::int32_t limit);

// Decides whether a span that matched no key exactly is a mis-hearing of a `phonetic` term: edit distance
// between the keys, agreement of their Double Metaphone codes and length-dependent thresholds, never for a
// common English word, and no answer when two terms come close to a tie.
class SoundAlikeScorer {
public:
    explicit SoundAlikeScorer(const VocabularyIndex& index)
        : index_(index)
    {
    }

    // The best term for the span's key, over a span of `span` tokens.
    std::optional<FuzzyMatch> bestFuzzy(const MatchKey& surfaceKey, std::int32_t span) const;

private:
    // The span being scored. Its codes are encoded only once a term comes close enough to need them.
    class Surface {
    public:
        Surface(const MatchKey& key, std::int32_t span);

        const MatchKey& key() const { return key_; }
        std::int32_t span() const { return span_; }
        const icu::UnicodeString& accents() const { return accents_; }
        const DoubleMetaphone::Codes& codes() const;

    private:
        const MatchKey& key_;
        const std::int32_t span_;
        const icu::UnicodeString accents_;
        mutable std::optional<DoubleMetaphone::Codes> codes_;
    };

    std::optional<double> score(const Surface& surface, const VocabularyIndex::Entry& entry) const;

    const VocabularyIndex& index_;
};

} // namespace wordmere
