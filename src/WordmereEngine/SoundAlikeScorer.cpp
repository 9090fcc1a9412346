#include "WordmereEngine/SoundAlikeScorer.h"

#include "WordmereEngine/CommonWords.h"
#include "WordmereEngine/EditDistance.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace wordmere {

namespace {

// Scores closer than this name two terms equally well.
constexpr double tieMargin = 0.025;
// A sound agreement makes a match this much better.
constexpr double soundAgreementFactor = 0.3;

bool soundsAgree(const DoubleMetaphone::Codes& key, const DoubleMetaphone::Codes& entry)
{
    if (key.primary.empty()) {
        return false;
    }
    return entry.primary == key.primary || entry.primary == key.alternate || entry.alternate == key.primary
        || entry.alternate == key.alternate;
}

// The most edits any accepted match with an entry key of this length has.
std::int32_t mostEdits(std::int32_t entryLength)
{
    if (entryLength <= 3) {
        return -1;
    }
    return entryLength == 4 ? 1 : entryLength <= 8 ? 2 : 3;
}

// Whether the length of the entry's key, its edit distance and ratio allow a match.
bool accepted(std::int32_t entryLength, std::int32_t distance, double ratio, bool agree, bool strongMultiWord)
{
    if (entryLength <= 3) {
        return false;
    }
    if (entryLength == 4) {
        return agree && distance <= 1;
    }
    if (entryLength <= 8) {
        return strongMultiWord || (agree && distance <= 2 && ratio <= 0.25);
    }
    return distance <= 3 && ratio <= 0.25;
}

} // namespace

SoundAlikeScorer::Surface::Surface(const MatchKey& key, std::int32_t span)
    : key_(key)
    , span_(span)
    , accents_(key.nonAsciiCodePoints())
{
}

const DoubleMetaphone::Codes& SoundAlikeScorer::Surface::codes() const
{
    if (!codes_) {
        codes_ = DoubleMetaphone::encode(key_.text(), 4);
    }
    return *codes_;
}

std::int32_t damerauLevenshtein(const MatchKey& a, const MatchKey& b, std::int32_t limit)
{
    if (a.isAscii() && b.isAscii()) {
        const char16_t* x = a.text().getBuffer();
        const char16_t* y = b.text().getBuffer();
        return optimalStringAlignment(
            a.length(), b.length(), [x, y](std::int32_t i, std::int32_t j) { return x[i] == y[j]; }, limit);
    }
    return optimalStringAlignment(
        a.length(), b.length(), [&a, &b](std::int32_t i, std::int32_t j) { return a.sameCharacter(i, b, j); },
        limit);
}

std::optional<double> SoundAlikeScorer::score(
    const Surface& surface, const VocabularyIndex::Entry& entry) const
{
    // Accents must agree: the same non-ASCII code points in the same order.
    const bool bothAscii = surface.key().isAscii() && entry.matchKey.isAscii();
    if (!bothAscii && surface.accents() != entry.matchKey.nonAsciiCodePoints()) {
        return std::nullopt;
    }
    const std::int32_t keyLength = surface.key().length();
    const std::int32_t entryLength = entry.matchKey.length();
    const std::int32_t longer = std::max(keyLength, entryLength);
    if (std::abs(keyLength - entryLength) > std::max(longer / 4, 2)) {
        return std::nullopt;
    }
    // No accepted match has more edits than this; a larger distance need not be known exactly.
    const std::int32_t limit = std::min(mostEdits(entryLength), longer / 4);
    if (std::abs(keyLength - entryLength) > limit) {
        return std::nullopt;
    }
    const std::int32_t distance = damerauLevenshtein(surface.key(), entry.matchKey, limit);
    const double ratio = double(distance) / double(longer);
    const bool agree = soundsAgree(surface.codes(), entry.codes);
    const bool strongMultiWord = surface.span() >= 2 && entryLength >= 7 && distance <= 2 && ratio <= 0.23;
    if (!accepted(entryLength, distance, ratio, agree, strongMultiWord)) {
        return std::nullopt;
    }
    return agree ? ratio * soundAgreementFactor : ratio;
}

std::optional<FuzzyMatch> SoundAlikeScorer::bestFuzzy(const MatchKey& surfaceKey, std::int32_t span) const
{
    const std::vector<std::int32_t>& candidates = index_.fuzzyBySpan(span);
    if (candidates.empty() || CommonWords::contains(surfaceKey.text()) || surfaceKey.length() < 3) {
        return std::nullopt;
    }
    const Surface surface(surfaceKey, span);
    // The best match of every canonical, in the order the canonicals were first met.
    std::vector<FuzzyMatch> best;
    for (const std::int32_t id : candidates) {
        if (!index_.keyStandsForOneTerm(id)) {
            continue;
        }
        const std::optional<double> found = score(surface, index_.entries()[std::size_t(id)]);
        if (!found) {
            continue;
        }
        const auto same = std::find_if(best.begin(), best.end(),
            [&](const FuzzyMatch& match) { return index_.sameCanonical(match.entry, id); });
        if (same == best.end()) {
            best.push_back({ id, *found });
        } else if (*found < same->score) {
            *same = { id, *found };
        }
    }
    if (best.empty()) {
        return std::nullopt;
    }
    std::stable_sort(
        best.begin(), best.end(), [](const FuzzyMatch& a, const FuzzyMatch& b) { return a.score < b.score; });
    if (best.size() >= 2 && best[1].score - best[0].score < tieMargin) {
        return std::nullopt;
    }
    return best.front();
}

} // namespace wordmere
