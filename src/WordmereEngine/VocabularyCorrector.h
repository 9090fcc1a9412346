#pragma once

#include "WordmereEngine/CancellationCheck.h"
#include "WordmereEngine/VocabWord.h"
#include "WordmereEngine/VocabularyIndex.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wordmere {

// Rewrites transcribed text so that the user's names and terms are spelled as the user wrote them. Built
// fresh for every use from the merged vocabulary; immutable once built and usable from any thread.
class VocabularyCorrector {
public:
    // A selection after exact-only correction, and the canonical of every replacement made in it, in text
    // order, as often as it was written.
    struct Selection {
        std::string text;
        std::vector<std::string> terms;

        bool operator==(const Selection&) const = default;
    };

    explicit VocabularyCorrector(const std::vector<VocabWord>& words);

    const VocabularyIndex& index() const { return index_; }

    // The transcript with its terms spelled canonically. Returns the text unchanged when `isCancelled`
    // reports cancellation at one of its checks.
    std::string correct(std::string_view text, const CancellationCheck& isCancelled = {}) const;

    // The transcripts of the successive chunks of one recording, joined with a blank line and corrected as
    // one text; a term may run across a join.
    std::string correctRecordingChunks(
        const std::vector<std::string>& chunks, const CancellationCheck& isCancelled = {}) const;

    // The selected text with its terms spelled canonically, matched exactly only (never by sound).
    Selection prepareSelection(std::string_view text, const CancellationCheck& isCancelled = {}) const;

    // The polished text with its terms and number spellings restored, or the prepared text when the polish
    // lost, added or repeated a term or lost a protected token (code, path, address, version, number, link).
    std::string preserveSelection(std::string_view polished, const Selection& prepared,
        const CancellationCheck& isCancelled = {}) const;

    // The edit distance between two texts in characters (optimal string alignment), characters compared
    // under canonical equivalence.
    static std::int32_t damerauLevenshtein(std::string_view a, std::string_view b);

private:
    VocabularyIndex index_;
};

} // namespace wordmere
