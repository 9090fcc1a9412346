#include "Polish/PolishOutputGuard.h"

#include "WordmereEngine/CharacterClass.h"
#include "WordmereEngine/CharacterString.h"
#include "WordmereEngine/UnicodeText.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace tessary::PolishOutputGuard {

namespace {

using wordmere::CharacterString;
namespace unicode = wordmere::unicode;

constexpr std::array<std::string_view, 4> guardFillerBigrams { "you know", "i mean", "sort of", "kind of" };
constexpr std::array<std::string_view, 16> guardFillerWords { "um", "umm", "uhm", "uh", "uhh", "er", "erm",
    "ah", "mm", "mmm", "hmm", "mhm", "like", "basically", "actually", "literally" };
// ".", "!", "?", "…", the straight double quote, the straight apostrophe and ")".
constexpr std::array<std::string_view, 7> guardSentenceEnds { ".", "!", "?", "\u2026", "\"", "'", ")" };

constexpr UChar32 straightApostrophe = 0x27;
constexpr UChar32 typographicApostrophe = 0x2019;

template <std::size_t N>
bool guardListHolds(const std::array<std::string_view, N>& list, std::string_view word)
{
    return std::find(list.begin(), list.end(), word) != list.end();
}

long guardCharacterCount(std::string_view word)
{
    return CharacterString(unicode::fromUtf8(word)).size();
}

long guardLongestWord(const std::vector<std::string_view>& words)
{
    long longest = 0;
    for (auto word : words) {
        longest = std::max(longest, guardCharacterCount(word));
    }
    return longest;
}

// Letters, marks and digits, and both apostrophes, stay at the ends of a word.
bool guardKeepsAtEnd(UChar32 c)
{
    return unicode::isLetterOrNumber(c) || (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0 || c == straightApostrophe
        || c == typographicApostrophe;
}

// Lower-cased (root locale) and stripped of punctuation at both ends.
std::string guardNormalised(std::string_view word)
{
    CharacterString characters(unicode::lowercased(unicode::fromUtf8(word)));
    std::int32_t first = 0;
    std::int32_t last = characters.size();
    while (first < last && !guardKeepsAtEnd(characters.firstCodePoint(first))) {
        ++first;
    }
    while (last > first && !guardKeepsAtEnd(characters.firstCodePoint(last - 1))) {
        --last;
    }
    return unicode::toUtf8(characters.slice(first, last));
}

// `text` without white space at either end.
std::string_view guardTrimmed(std::string_view text)
{
    auto begin = std::int32_t(0);
    auto end = std::int32_t(text.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    while (begin < end) {
        auto next = begin;
        UChar32 c = 0;
        U8_NEXT(bytes, next, end, c);
        if (!unicode::isWhitespace(c)) {
            break;
        }
        begin = next;
    }
    while (end > begin) {
        auto previous = end;
        UChar32 c = 0;
        U8_PREV(bytes, begin, previous, c);
        if (!unicode::isWhitespace(c)) {
            break;
        }
        end = previous;
    }
    return text.substr(std::size_t(begin), std::size_t(end - begin));
}

bool guardEndsLikeASentence(std::string_view polished)
{
    CharacterString characters(unicode::fromUtf8(guardTrimmed(polished)));
    if (characters.size() == 0) {
        return false;
    }
    return guardListHolds(guardSentenceEnds, unicode::toUtf8(characters.character(characters.size() - 1)));
}

long guardCeiling(long count, double share)
{
    return long(std::ceil(double(count) * share));
}

} // namespace

std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> result;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    auto length = std::int32_t(text.size());
    std::optional<std::int32_t> start;
    std::int32_t offset = 0;
    while (offset < length) {
        auto here = offset;
        UChar32 c = 0;
        U8_NEXT(bytes, offset, length, c);
        if (unicode::isWhitespace(c)) {
            if (start) {
                result.push_back(text.substr(std::size_t(*start), std::size_t(here - *start)));
                start.reset();
            }
        } else if (!start) {
            start = here;
        }
    }
    if (start) {
        result.push_back(text.substr(std::size_t(*start)));
    }
    return result;
}

bool outputIsStructurallyDamaged(std::string_view raw, std::string_view polished)
{
    auto rawWords = words(raw);
    auto polishedWords = words(polished);
    auto rawMaximum = guardLongestWord(rawWords);
    auto polishedMaximum = guardLongestWord(polishedWords);
    if (!polishedWords.empty() && polishedMaximum >= runOnWordLength
        && polishedMaximum > runOnRatio * rawMaximum) {
        return true;
    }
    if (long(rawWords.size()) < minimumRawWords) {
        return false;
    }
    auto content = contentWordCount(rawWords);
    if (content < minimumContentWords) {
        return false;
    }
    auto count = long(polishedWords.size());
    if (count < guardCeiling(content, hardFloor)) {
        return true;
    }
    if (count < guardCeiling(content, softFloor)) {
        return !guardEndsLikeASentence(polished);
    }
    return false;
}

long contentWordCount(const std::vector<std::string_view>& words)
{
    std::vector<std::string> normalised;
    normalised.reserve(words.size());
    for (auto word : words) {
        normalised.push_back(guardNormalised(word));
    }
    long count = 0;
    std::optional<std::string> lastCounted;
    for (std::size_t i = 0; i < normalised.size(); ++i) {
        const auto& word = normalised[i];
        if (word.empty()) {
            continue;
        }
        if (i + 1 < normalised.size() && guardListHolds(guardFillerBigrams, word + " " + normalised[i + 1])) {
            ++i;
            continue;
        }
        if (guardListHolds(guardFillerWords, word) || word == lastCounted) {
            continue;
        }
        ++count;
        lastCounted = word;
    }
    return count;
}

} // namespace tessary::PolishOutputGuard
