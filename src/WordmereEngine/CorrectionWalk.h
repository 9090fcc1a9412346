#pragma once

#include "WordmereEngine/CancellationCheck.h"
#include "WordmereEngine/CharacterString.h"
#include "WordmereEngine/MatchKey.h"
#include "WordmereEngine/PeeledSpan.h"
#include "WordmereEngine/SoundAlikeScorer.h"
#include "WordmereEngine/TermEnding.h"
#include "WordmereEngine/Token.h"
#include "WordmereEngine/Utf16Range.h"
#include "WordmereEngine/VocabularyIndex.h"

#include <unicode/unistr.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace wordmere {

// One correction of a text against a vocabulary index: walks the tokens and replaces every run of tokens
// that spells a term exactly (case and spacing aside) or, unless `exactOnly`, sounds like a `phonetic`
// term, by the term's canonical. Protected ranges are never reached into, tokens are never joined across a
// line break other than one of the `seams`, and a passage that could stand for two terms is left alone.
class CorrectionWalk {
public:
    struct Result {
        icu::UnicodeString text;
        // The canonical of every replacement, in text order, as often as it was written.
        std::vector<icu::UnicodeString> terms;
    };

    // How often, in tokens, the walk looks at the cancellation check.
    static constexpr std::int32_t cancellationInterval = 256;

    CorrectionWalk(const VocabularyIndex& index, const icu::UnicodeString& text, bool exactOnly,
        std::vector<Utf16Range> seams, const CancellationCheck& isCancelled);

    Result run();

private:
    struct Candidate {
        std::int32_t span = 0;
        // The entry, or -1 for a candidate that blocks every other.
        std::int32_t entry = -1;
        bool exact = false;
        double score = 0;
    };

    // The choice among the candidates at one token, or how many tokens to leave alone.
    struct Choice {
        std::optional<Candidate> chosen;
        std::int32_t skip = 1;
    };

    // The core with every blank line read as a space: whether it holds only letters, numbers, spaces and
    // tabs, and the character ranges of its words.
    struct FlatCore {
        bool plain = true;
        std::vector<std::pair<std::int32_t, std::int32_t>> words;
    };

    std::vector<Candidate> collect(std::int32_t i, const Utf16Range* nextProtected) const;
    bool joinable(std::int32_t left, std::int32_t right) const;
    std::optional<Candidate> candidate(std::int32_t first, std::int32_t last) const;
    std::optional<Candidate> exactCandidate(
        std::int32_t span, const std::vector<std::int32_t>& ids, std::int32_t coreStart) const;
    std::optional<Candidate> soundAlikeCandidate(
        std::int32_t first, std::int32_t last, const MatchKey& key, const FlatCore& flat) const;
    bool firstWordIsRedundant(
        std::int32_t first, std::int32_t last, std::int32_t entry, const FlatCore& flat) const;
    Choice choose(const std::vector<Candidate>& candidates) const;
    std::optional<std::int32_t> overlapResume(std::int32_t i, const Candidate& chosen) const;
    std::optional<std::int32_t> replacedThrough(
        std::int32_t i, const Candidate& chosen, const TermEnding& ending) const;
    bool endsInLetter(std::int32_t first, std::int32_t last) const;
    std::optional<icu::UnicodeString> numberToken(std::int32_t token) const;
    void replace(std::int32_t first, std::int32_t last, std::int32_t entry, const TermEnding& ending,
        Result& result, std::int32_t& cursor) const;
    std::int32_t repeatedPunctuation(const PeeledSpan& span, const icu::UnicodeString& punctuation) const;
    const icu::UnicodeString& canonicalOf(std::int32_t entry) const;

    PeeledSpan peelTokens(std::int32_t first, std::int32_t last) const;
    FlatCore flatten(const PeeledSpan& span) const;
    bool accepts(std::int32_t entry, std::int32_t coreStart) const;
    bool coreIsPlain(const PeeledSpan& span) const;
    MatchKey keyOf(std::int32_t first, std::int32_t last) const;

    const VocabularyIndex& index_;
    const SoundAlikeScorer scorer_;
    const CharacterString text_;
    const bool exactOnly_;
    const std::vector<Utf16Range> seams_;
    const CancellationCheck& isCancelled_;
    std::vector<Token> tokens_;
    std::int32_t spanLimit_ = 0;
};

} // namespace wordmere
