#include "WordmereEngine/Cleanup/DictionaryCorrector.h"

#include "WordmereEngine/CharacterClass.h"
#include "WordmereEngine/CharacterString.h"
#include "WordmereEngine/Cleanup/AccentFold.h"
#include "WordmereEngine/Cleanup/CleanupText.h"
#include "WordmereEngine/Cleanup/Levenshtein.h"
#include "WordmereEngine/Cleanup/WordResources.h"
#include "WordmereEngine/DoubleMetaphone.h"
#include "WordmereEngine/UnicodeStringHash.h"
#include "WordmereEngine/UnicodeText.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>

namespace wordmere::DictionaryCorrector {

namespace {

constexpr double correctorFuzzyThreshold = 0.3;
constexpr double correctorLengthRatio = 0.4;
constexpr std::int32_t correctorPhoneticLength = 6;
constexpr std::int32_t correctorMinimumWindow = 3;
constexpr int correctorCodeLength = 32;
constexpr std::int32_t correctorFirstBand = 8;

using CorrectorScalars = std::vector<UChar32>;

// How many scalars of a word fall in each of 32 buckets (by the scalar's low bits). Two words whose bucket
// counts differ by d scalars (counting the larger side) are at least d edits apart.
using CorrectorHistogram = std::array<std::int32_t, 32>;

CorrectorHistogram correctorHistogram(const CorrectorScalars& scalars)
{
    CorrectorHistogram histogram {};
    for (const UChar32 c : scalars) {
        ++histogram[std::size_t(c) & 31U];
    }
    return histogram;
}

std::int32_t correctorBagDistance(const CorrectorHistogram& a, const CorrectorHistogram& b)
{
    std::int32_t surplus = 0;
    std::int32_t deficit = 0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        const std::int32_t difference = a[k] - b[k];
        surplus += std::max(difference, 0);
        deficit += std::max(-difference, 0);
    }
    return std::max(surplus, deficit);
}

// One written form of a term: folded without spaces (as scalars too), its phonetic codes and its words.
struct CorrectorSurface {
    icu::UnicodeString foldedNoSpace;
    CorrectorScalars scalars;
    CorrectorHistogram histogram {};
    bool hasNumber = false;
    std::vector<std::string> codes;
    std::int32_t wordCount = 0;
};

struct CorrectorEntry {
    icu::UnicodeString canonical;
    std::vector<CorrectorSurface> surfaces;
};

// A token's UTF-16 range in the text.
struct CorrectorToken {
    std::int32_t start = 0;
    std::int32_t end = 0;
};

struct CorrectorReplacement {
    std::int32_t end = 0;
    const icu::UnicodeString* term = nullptr;
};

icu::UnicodeString correctorWithoutSpaces(icu::UnicodeString text)
{
    return text.findAndReplace(u" ", u"");
}

CorrectorScalars correctorScalars(const icu::UnicodeString& text)
{
    CorrectorScalars scalars;
    scalars.reserve(std::size_t(text.length()));
    for (std::int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        scalars.push_back(text.char32At(i));
    }
    return scalars;
}

bool correctorHasNumber(const CorrectorScalars& scalars)
{
    return std::any_of(scalars.begin(), scalars.end(), [](UChar32 c) { return unicode::isNumber(c); });
}

std::vector<std::string> correctorCodes(const icu::UnicodeString& text)
{
    const DoubleMetaphone::Codes codes = DoubleMetaphone::encode(text, correctorCodeLength);
    std::vector<std::string> result;
    if (!codes.primary.empty()) {
        result.push_back(codes.primary);
    }
    if (!codes.alternate.empty() && codes.alternate != codes.primary) {
        result.push_back(codes.alternate);
    }
    return result;
}

std::int32_t correctorWordCount(const icu::UnicodeString& text)
{
    std::int32_t count = 0;
    bool inWord = false;
    for (std::int32_t i = 0; i < text.length(); ++i) {
        const bool space = text.charAt(i) == u' ';
        count += !space && !inWord ? 1 : 0;
        inWord = !space;
    }
    return count;
}

icu::UnicodeString correctorTrimmedTerm(const icu::UnicodeString& text)
{
    std::int32_t start = 0;
    std::int32_t end = text.length();
    while (start < end && unicode::isHorizontalWhitespace(text.char32At(start))) {
        start = text.moveIndex32(start, 1);
    }
    while (end > start && unicode::isHorizontalWhitespace(text.char32At(text.moveIndex32(end, -1)))) {
        end = text.moveIndex32(end, -1);
    }
    return icu::UnicodeString(text, start, end - start);
}

std::vector<CorrectorEntry> correctorPrepared(const std::vector<VocabEntry>& vocab)
{
    std::vector<CorrectorEntry> prepared;
    for (const VocabEntry& entry : vocab) {
        CorrectorEntry result { correctorTrimmedTerm(unicode::fromUtf8(entry.canonical())), {} };
        if (result.canonical.isEmpty()) {
            continue;
        }
        std::vector<std::string> forms { entry.canonical() };
        forms.insert(forms.end(), entry.aliases().begin(), entry.aliases().end());
        for (const std::string& form : forms) {
            if (form.empty()) {
                continue;
            }
            const icu::UnicodeString written = unicode::fromUtf8(form);
            CorrectorSurface surface;
            surface.foldedNoSpace = correctorWithoutSpaces(AccentFold::fold(written));
            surface.scalars = correctorScalars(surface.foldedNoSpace);
            surface.histogram = correctorHistogram(surface.scalars);
            surface.hasNumber = correctorHasNumber(surface.scalars);
            surface.codes = correctorCodes(written);
            surface.wordCount = correctorWordCount(written);
            result.surfaces.push_back(std::move(surface));
        }
        if (!result.surfaces.empty()) {
            prepared.push_back(std::move(result));
        }
    }
    return prepared;
}

bool correctorIsWordCharacter(const CharacterString& characters, std::int32_t position)
{
    return unicode::isLetterOrNumber(characters.firstCodePoint(position));
}

bool correctorIsJoiner(const CharacterString& characters, std::int32_t position)
{
    const icu::UnicodeString character = characters.character(position);
    return character == u"'" || character == u"\u2019" || character == u"-";
}

// Runs of letters and numbers, each extended across one apostrophe or hyphen that a letter or number follows.
std::vector<CorrectorToken> correctorTokens(const CharacterString& characters)
{
    std::vector<CorrectorToken> tokens;
    const std::int32_t size = characters.size();
    std::int32_t i = 0;
    while (i < size) {
        if (!correctorIsWordCharacter(characters, i)) {
            ++i;
            continue;
        }
        std::int32_t j = i + 1;
        while (true) {
            while (j < size && correctorIsWordCharacter(characters, j)) {
                ++j;
            }
            if (j + 1 < size && correctorIsJoiner(characters, j)
                && correctorIsWordCharacter(characters, j + 1)) {
                j += 2;
                continue;
            }
            break;
        }
        tokens.push_back({ characters.offset(i), characters.offset(j) });
        i = j;
    }
    return tokens;
}

bool correctorHasSentenceBreak(const icu::UnicodeString& text, std::int32_t start, std::int32_t end)
{
    for (std::int32_t i = start; i < end; ++i) {
        const char16_t c = text.charAt(i);
        if (c == u'.' || c == u'!' || c == u'?' || c == u'\n') {
            return true;
        }
    }
    return false;
}

// The Levenshtein distance of two non-empty scalar sequences, or limit + 1 when it is above the limit. The
// table is computed in a band around its diagonal that widens until it holds the distance or reaches the
// limit, so that close long words cost time in proportion to their length.
std::int32_t correctorDistance(const CorrectorScalars& a, const CorrectorScalars& b, std::int32_t limit)
{
    const auto same = [&](std::int32_t i, std::int32_t j) { return a[std::size_t(i)] == b[std::size_t(j)]; };
    for (std::int32_t band = std::min(limit, correctorFirstBand);; band = std::min(limit, band * 4)) {
        const std::int32_t distance
            = levenshteinDistance(std::int32_t(a.size()), std::int32_t(b.size()), same, band);
        if (distance <= band || band == limit) {
            return distance;
        }
    }
}

double correctorPhoneticDistance(const std::vector<std::string>& ca, const std::vector<std::string>& cb)
{
    if (ca.empty()) {
        return 1;
    }
    double best = 1;
    for (const std::string& a : ca) {
        for (const std::string& b : cb) {
            const std::size_t longer = std::max(a.size(), b.size());
            if (longer == 0) {
                continue;
            }
            const std::int32_t distance = levenshteinDistance(std::int32_t(a.size()), std::int32_t(b.size()),
                [&](std::int32_t i, std::int32_t j) { return a[std::size_t(i)] == b[std::size_t(j)]; });
            best = std::min(best, double(distance) / double(longer));
        }
    }
    return best;
}

// How far a token (folded, without spaces) is from a written form of a term: 0 is the same, 1 unrelated.
// Only a score below `best` matters, so a distance that cannot give one is not computed to its end: the
// score is at least half the normalised spelling distance.
double correctorScore(const CorrectorScalars& token, const CorrectorHistogram& histogram, bool tokenHasNumber,
    const std::vector<std::string>& codes, const CorrectorSurface& surface, double best)
{
    if (token.empty() || surface.scalars.empty() || tokenHasNumber != surface.hasNumber) {
        return 1;
    }
    const std::size_t longerSize = std::max(token.size(), surface.scalars.size());
    const double longer = double(longerSize);
    const double lengthGap = std::abs(double(token.size()) - double(surface.scalars.size()));
    if (lengthGap > correctorLengthRatio * longer) {
        return 1;
    }
    const bool phonetic
        = token.size() >= correctorPhoneticLength && surface.scalars.size() >= correctorPhoneticLength;
    const auto limit = std::int32_t(std::floor((phonetic ? 2 : 1) * best * longer));
    if (correctorBagDistance(histogram, surface.histogram) > limit) {
        return 1;
    }
    const std::int32_t distance = correctorDistance(token, surface.scalars, limit);
    if (distance > limit) {
        return 1;
    }
    const double normalized = double(distance) / longer;
    if (phonetic && 0.5 * normalized < best) {
        return std::min(normalized, 0.5 * normalized + 0.5 * correctorPhoneticDistance(codes, surface.codes));
    }
    return normalized;
}

// The term a single token comes closest to, when one comes close enough.
const icu::UnicodeString* correctorFuzzyTerm(const icu::UnicodeString& token,
    const icu::UnicodeString& folded, const std::vector<CorrectorEntry>& entries)
{
    const CorrectorScalars scalars = correctorScalars(correctorWithoutSpaces(folded));
    const CorrectorHistogram histogram = correctorHistogram(scalars);
    const bool hasNumber = correctorHasNumber(scalars);
    const std::vector<std::string> codes = correctorCodes(token);
    double bestScore = correctorFuzzyThreshold;
    const icu::UnicodeString* best = nullptr;
    for (const CorrectorEntry& entry : entries) {
        for (const CorrectorSurface& surface : entry.surfaces) {
            const double score = correctorScore(scalars, histogram, hasNumber, codes, surface, bestScore);
            if (score < bestScore) {
                bestScore = score;
                best = &entry.canonical;
            }
        }
    }
    return best;
}

bool correctorProtected(const icu::UnicodeString& folded, const WordLookup& protectedWords)
{
    icu::UnicodeString stem(folded);
    if (stem.endsWith(u"'s") || stem.endsWith(u"\u2019s")) {
        stem.truncate(stem.length() - 2);
    }
    return protectedWords.contains(unicode::toUtf8(stem)) || protectedWords.contains(unicode::toUtf8(folded));
}

class CorrectorRun {
public:
    CorrectorRun(icu::UnicodeString text, const std::vector<CorrectorEntry>& entries)
        : characters_(std::move(text))
        , text_(characters_.text())
        , entries_(entries)
        , tokens_(correctorTokens(characters_))
        , used_(tokens_.size(), false)
        , replacements_(tokens_.size())
    {
    }

    bool hasTokens() const { return !tokens_.empty(); }

    void exactPass()
    {
        std::unordered_map<icu::UnicodeString, const icu::UnicodeString*, UnicodeStringHash> exact;
        std::int32_t windowLimit = correctorMinimumWindow;
        for (const CorrectorEntry& entry : entries_) {
            for (const CorrectorSurface& surface : entry.surfaces) {
                exact.try_emplace(surface.foldedNoSpace, &entry.canonical);
                windowLimit = std::max(windowLimit, surface.wordCount);
            }
        }
        const auto n = std::int32_t(tokens_.size());
        windowLimit = std::min(windowLimit, n);
        std::vector<bool> breakAfter(tokens_.size(), false);
        for (std::int32_t k = 0; k + 1 < n; ++k) {
            breakAfter[std::size_t(k)] = correctorHasSentenceBreak(text_, token(k).end, token(k + 1).start);
        }
        for (std::int32_t i = 0; i < n; ++i) {
            for (std::int32_t w = std::min(n - i, windowLimit); w >= 1; --w) {
                if (!windowOpen(i, w, breakAfter)) {
                    continue;
                }
                const icu::UnicodeString window
                    = text_.tempSubStringBetween(token(i).start, token(i + w - 1).end);
                const auto found = exact.find(correctorWithoutSpaces(AccentFold::fold(window)));
                if (found == exact.end()) {
                    continue;
                }
                if (text::canonicallyEqual(window, *found->second)) {
                    markUsed(i, w);
                } else {
                    commit(i, w, *found->second);
                }
                break;
            }
        }
    }

    void fuzzyPass(const WordLookup& protectedWords)
    {
        for (std::int32_t i = 0; i < std::int32_t(tokens_.size()); ++i) {
            if (used_[std::size_t(i)]) {
                continue;
            }
            const icu::UnicodeString word = text_.tempSubStringBetween(token(i).start, token(i).end);
            const icu::UnicodeString folded = AccentFold::fold(word);
            const icu::UnicodeString* term = correctorFuzzyTerm(word, folded, entries_);
            if (term != nullptr && !correctorProtected(folded, protectedWords)) {
                commit(i, 1, *term);
            }
        }
    }

    std::string result() const
    {
        icu::UnicodeString rebuilt;
        std::int32_t cursor = 0;
        for (std::size_t i = 0; i < tokens_.size(); ++i) {
            if (tokens_[i].start < cursor || replacements_[i].term == nullptr) {
                continue;
            }
            rebuilt.append(text_, cursor, tokens_[i].start - cursor);
            rebuilt.append(*replacements_[i].term);
            cursor = replacements_[i].end;
        }
        rebuilt.append(text_, cursor, text_.length() - cursor);
        return unicode::toUtf8(rebuilt);
    }

    bool changed() const { return changed_; }

private:
    const CorrectorToken& token(std::int32_t i) const { return tokens_[std::size_t(i)]; }

    bool windowOpen(std::int32_t i, std::int32_t w, const std::vector<bool>& breakAfter) const
    {
        for (std::int32_t k = i; k < i + w; ++k) {
            if (used_[std::size_t(k)] || (k + 1 < i + w && breakAfter[std::size_t(k)])) {
                return false;
            }
        }
        return true;
    }

    void markUsed(std::int32_t i, std::int32_t w)
    {
        std::fill(used_.begin() + i, used_.begin() + i + w, true);
    }

    void commit(std::int32_t i, std::int32_t w, const icu::UnicodeString& term)
    {
        markUsed(i, w);
        replacements_[std::size_t(i)] = { token(i + w - 1).end, &term };
        changed_ = true;
    }

    CharacterString characters_;
    const icu::UnicodeString& text_;
    const std::vector<CorrectorEntry>& entries_;
    std::vector<CorrectorToken> tokens_;
    std::vector<bool> used_;
    std::vector<CorrectorReplacement> replacements_;
    bool changed_ = false;
};

} // namespace

std::string applyVocab(std::string_view text, const std::vector<VocabEntry>& vocab)
{
    return applyVocab(text, vocab, WordResources::protectionUnion());
}

std::string applyVocab(
    std::string_view text, const std::vector<VocabEntry>& vocab, const WordLookup& protectedWords)
{
    if (text.empty() || vocab.empty()) {
        return std::string(text);
    }
    const std::vector<CorrectorEntry> entries = correctorPrepared(vocab);
    if (entries.empty()) {
        return std::string(text);
    }
    CorrectorRun run(unicode::fromUtf8(text), entries);
    if (!run.hasTokens()) {
        return std::string(text);
    }
    run.exactPass();
    if (!protectedWords.empty()) {
        run.fuzzyPass(protectedWords);
    }
    return run.changed() ? run.result() : std::string(text);
}

std::string correct(std::string_view text, const std::vector<std::string>& vocabulary)
{
    return correct(text, vocabulary, WordResources::protectionUnion());
}

std::string correct(
    std::string_view text, const std::vector<std::string>& vocabulary, const WordLookup& protectedWords)
{
    if (vocabulary.empty()) {
        return std::string(text);
    }
    std::vector<VocabEntry> vocab;
    vocab.reserve(vocabulary.size());
    for (const std::string& term : vocabulary) {
        vocab.emplace_back(term);
    }
    return applyVocab(text, vocab, protectedWords);
}

} // namespace wordmere::DictionaryCorrector
