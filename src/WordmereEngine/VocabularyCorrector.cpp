#include "WordmereEngine/VocabularyCorrector.h"

#include "WordmereEngine/CharacterString.h"
#include "WordmereEngine/CorrectionWalk.h"
#include "WordmereEngine/EditDistance.h"
#include "WordmereEngine/NumberSpellings.h"
#include "WordmereEngine/ProtectedRanges.h"
#include "WordmereEngine/UnicodeStringHash.h"
#include "WordmereEngine/UnicodeText.h"

#include <algorithm>
#include <unordered_map>

namespace wordmere {

namespace {

std::vector<icu::UnicodeString> composedCharacters(std::string_view text)
{
    const CharacterString characters(unicode::fromUtf8(text));
    std::vector<icu::UnicodeString> result;
    result.reserve(std::size_t(characters.size()));
    for (std::int32_t i = 0; i < characters.size(); ++i) {
        result.push_back(unicode::composed(characters.character(i)));
    }
    return result;
}

std::vector<std::string> utf8Terms(const std::vector<icu::UnicodeString>& terms)
{
    std::vector<std::string> result;
    result.reserve(terms.size());
    for (const icu::UnicodeString& term : terms) {
        result.push_back(unicode::toUtf8(term));
    }
    return result;
}

std::vector<std::string> sorted(std::vector<std::string> terms)
{
    std::sort(terms.begin(), terms.end());
    return terms;
}

// How often each protected token occurs in a text, tokens compared under canonical equivalence: they are
// found in the composed text and counted by their composed spelling, so a decomposed é is the same é.
std::unordered_map<icu::UnicodeString, std::int32_t, UnicodeStringHash> protectedTokens(
    const icu::UnicodeString& text)
{
    const icu::UnicodeString composed = unicode::composed(text);
    std::unordered_map<icu::UnicodeString, std::int32_t, UnicodeStringHash> counts;
    for (const Utf16Range& range : protectedRanges(composed)) {
        ++counts[unicode::composed(icu::UnicodeString(composed, range.start, range.length()))];
    }
    return counts;
}

bool keepsProtectedTokens(const icu::UnicodeString& prepared, const icu::UnicodeString& restored)
{
    const auto before = protectedTokens(prepared);
    const auto after = protectedTokens(restored);
    return std::all_of(before.begin(), before.end(), [&](const auto& token) {
        const auto found = after.find(token.first);
        return found != after.end() && found->second >= token.second;
    });
}

} // namespace

VocabularyCorrector::VocabularyCorrector(const std::vector<VocabWord>& words)
    : index_(words)
{
}

std::string VocabularyCorrector::correct(std::string_view text, const CancellationCheck& isCancelled) const
{
    return unicode::toUtf8(
        CorrectionWalk(index_, unicode::fromUtf8(text), false, {}, isCancelled).run().text);
}

std::string VocabularyCorrector::correctRecordingChunks(
    const std::vector<std::string>& chunks, const CancellationCheck& isCancelled) const
{
    icu::UnicodeString joined;
    std::vector<Utf16Range> seams;
    for (const std::string& chunk : chunks) {
        if (!joined.isEmpty()) {
            seams.push_back({ joined.length(), joined.length() + 2 });
            joined.append(u"\n\n");
        }
        joined.append(unicode::fromUtf8(chunk));
    }
    return unicode::toUtf8(CorrectionWalk(index_, joined, false, std::move(seams), isCancelled).run().text);
}

VocabularyCorrector::Selection VocabularyCorrector::prepareSelection(
    std::string_view text, const CancellationCheck& isCancelled) const
{
    CorrectionWalk::Result result
        = CorrectionWalk(index_, unicode::fromUtf8(text), true, {}, isCancelled).run();
    return { unicode::toUtf8(result.text), utf8Terms(result.terms) };
}

std::string VocabularyCorrector::preserveSelection(
    std::string_view polished, const Selection& prepared, const CancellationCheck& isCancelled) const
{
    std::vector<VocabWord> preparedTerms;
    for (const VocabularyIndex::Entry& entry : index_.entries()) {
        std::string canonical = unicode::toUtf8(entry.canonical);
        if (std::find(prepared.terms.begin(), prepared.terms.end(), canonical) != prepared.terms.end()) {
            preparedTerms.push_back({ std::move(canonical), {}, entry.matching, entry.exactSpellings });
        }
    }
    const VocabularyIndex subIndex(preparedTerms);
    const CorrectionWalk::Result fixed
        = CorrectionWalk(subIndex, unicode::fromUtf8(polished), true, {}, isCancelled).run();
    if (sorted(utf8Terms(fixed.terms)) != sorted(prepared.terms)) {
        return prepared.text;
    }
    const icu::UnicodeString preparedText = unicode::fromUtf8(prepared.text);
    const icu::UnicodeString restored = restoreEquivalentNumberSpellings(fixed.text, preparedText);
    if (!keepsProtectedTokens(preparedText, restored)) {
        return prepared.text;
    }
    return unicode::toUtf8(restored);
}

std::int32_t VocabularyCorrector::damerauLevenshtein(std::string_view a, std::string_view b)
{
    const auto x = composedCharacters(a);
    const auto y = composedCharacters(b);
    return optimalStringAlignment(std::int32_t(x.size()), std::int32_t(y.size()),
        [&](std::int32_t i, std::int32_t j) { return x[std::size_t(i)] == y[std::size_t(j)]; });
}

} // namespace wordmere
