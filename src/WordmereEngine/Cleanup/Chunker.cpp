#include "WordmereEngine/Cleanup/Chunker.h"

#include "WordmereEngine/Cleanup/CleanupText.h"
#include "WordmereEngine/Cleanup/FixedRegex.h"
#include "WordmereEngine/Cleanup/Regex.h"
#include "WordmereEngine/Cleanup/RegexMatch.h"
#include "WordmereEngine/UnicodeText.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace wordmere::Chunker {

namespace {

using Words = std::vector<icu::UnicodeString>;

const std::optional<Regex>& sentenceEnd()
{
    static const FixedRegex regex(u"[.!?]+[\")'\\]]*(?=\\s|$)");
    return regex.regex();
}

const std::optional<Regex>& clauseEnd()
{
    static const FixedRegex regex(u"(,)\\s+");
    return regex.regex();
}

// The trimmed, non-empty pieces of the text: each runs from the end of the previous match to the end of the
// given group of the next; the rest of the match belongs to no piece. The whole text is one piece when the
// pattern or the matcher failed.
std::vector<std::string> piecesBetween(
    std::string_view input, const std::optional<Regex>& regex, std::int32_t pieceEndGroup)
{
    const icu::UnicodeString text = unicode::fromUtf8(input);
    const std::optional<std::vector<RegexMatch>> matches
        = regex ? regex->allMatches(text) : std::optional<std::vector<RegexMatch>>();
    std::vector<icu::UnicodeString> raw;
    std::int32_t cursor = 0;
    for (const RegexMatch& match : matches.value_or(std::vector<RegexMatch>())) {
        const std::int32_t end = match.groupRange(pieceEndGroup).value_or(match.range()).end;
        raw.emplace_back(text, cursor, end - cursor);
        cursor = match.range().end;
    }
    raw.emplace_back(text, cursor, text.length() - cursor);
    std::vector<std::string> pieces;
    for (const icu::UnicodeString& piece : raw) {
        const icu::UnicodeString trimmedPiece = text::trimmed(piece);
        if (!trimmedPiece.isEmpty()) {
            pieces.push_back(unicode::toUtf8(trimmedPiece));
        }
    }
    return pieces;
}

std::string joined(Words::const_iterator first, Words::const_iterator last)
{
    icu::UnicodeString chunk;
    for (auto word = first; word != last; ++word) {
        if (word != first) {
            chunk.append(u' ');
        }
        chunk.append(*word);
    }
    return unicode::toUtf8(chunk);
}

// The units of one sentence: itself when it fits, else its clauses, cutting a clause that does not fit into
// windows of safeMax words.
void appendUnits(const std::string& sentence, std::int32_t safeMax, std::vector<std::string>& units)
{
    const auto fits = [safeMax](const Words& words) { return std::int32_t(words.size()) <= safeMax; };
    if (fits(text::whitespaceWords(unicode::fromUtf8(sentence)))) {
        units.push_back(sentence);
        return;
    }
    for (const std::string& clause : splitClauses(sentence)) {
        const Words words = text::whitespaceWords(unicode::fromUtf8(clause));
        if (fits(words)) {
            units.push_back(clause);
            continue;
        }
        for (std::size_t start = 0; start < words.size(); start += std::size_t(safeMax)) {
            const std::size_t end = std::min(words.size(), start + std::size_t(safeMax));
            units.push_back(
                joined(words.begin() + std::ptrdiff_t(start), words.begin() + std::ptrdiff_t(end)));
        }
    }
}

// Greedy packing: units go into the current chunk until the next would overflow it; no unit is split.
std::vector<std::string> packUnits(const std::vector<std::string>& units, std::int32_t safeMax)
{
    std::vector<std::string> chunks;
    Words current;
    const auto close = [&] {
        if (!current.empty()) {
            chunks.push_back(joined(current.begin(), current.end()));
            current.clear();
        }
    };
    for (const std::string& unit : units) {
        const Words words = text::whitespaceWords(unicode::fromUtf8(unit));
        if (words.empty()) {
            continue;
        }
        if (std::int32_t(current.size() + words.size()) > safeMax) {
            close();
        }
        current.insert(current.end(), words.begin(), words.end());
    }
    close();
    return chunks;
}

} // namespace

std::vector<std::string> splitForModel(std::string_view text, std::int32_t maxWords)
{
    if (text::trimmed(text).empty()) {
        return {};
    }
    const std::int32_t safeMax = maxWords < 2 ? 1 : maxWords;
    std::vector<std::string> units;
    for (const std::string& sentence : splitSentences(text)) {
        appendUnits(sentence, safeMax, units);
    }
    return packUnits(units, safeMax);
}

std::vector<std::string> splitSentences(std::string_view text)
{
    return piecesBetween(text, sentenceEnd(), 0);
}

std::vector<std::string> splitClauses(std::string_view text)
{
    // The comma closes its clause; the whitespace after it belongs to no clause.
    return piecesBetween(text, clauseEnd(), 1);
}

} // namespace wordmere::Chunker
