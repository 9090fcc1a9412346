#include "WordmereEngine/CorrectionWalk.h"

#include "WordmereEngine/CharacterClass.h"
#include "WordmereEngine/CommonWords.h"
#include "WordmereEngine/NumberSpellings.h"
#include "WordmereEngine/ProtectedRanges.h"
#include "WordmereEngine/UnicodeText.h"

#include <algorithm>
#include <iterator>

namespace wordmere {

namespace {

// Whether character `position` is exactly the single code unit `c`.
bool isCharacter(const CharacterString& text, std::int32_t position, char16_t c)
{
    const std::int32_t offset = text.offset(position);
    return text.offset(position + 1) - offset == 1 && text.text()[offset] == c;
}

bool isSpaceOrTab(const CharacterString& text, std::int32_t position)
{
    return isCharacter(text, position, u' ') || isCharacter(text, position, u'\t');
}

} // namespace

CorrectionWalk::CorrectionWalk(const VocabularyIndex& index, const icu::UnicodeString& text, bool exactOnly,
    std::vector<Utf16Range> seams, const CancellationCheck& isCancelled)
    : index_(index)
    , scorer_(index)
    , text_(text)
    , exactOnly_(exactOnly)
    , seams_(std::move(seams))
    , isCancelled_(isCancelled)
{
}

CorrectionWalk::Result CorrectionWalk::run()
{
    Result unchanged { text_.text(), {} };
    if (index_.entries().empty() || text_.size() == 0) {
        return unchanged;
    }
    const std::vector<Utf16Range> protectedRanges = wordmere::protectedRanges(text_.text());
    tokens_ = tokenize(text_);
    if (tokens_.empty()) {
        return unchanged;
    }
    const std::int32_t count = std::int32_t(tokens_.size());
    spanLimit_ = std::min(index_.maxSpan(), count);
    Result result { icu::UnicodeString(text_.text().length(), 0, 0), {} };
    std::int32_t cursor = 0;
    std::size_t nextProtected = 0;
    for (std::int32_t i = 0; i < count;) {
        if (i % cancellationInterval == 0 && isCancelled_ && isCancelled_()) {
            return unchanged;
        }
        const std::int32_t start = text_.offset(tokens_[std::size_t(i)].first);
        while (nextProtected < protectedRanges.size() && protectedRanges[nextProtected].end <= start) {
            ++nextProtected;
        }
        const Utf16Range* next
            = nextProtected < protectedRanges.size() ? &protectedRanges[nextProtected] : nullptr;
        const Choice choice = choose(collect(i, next));
        if (!choice.chosen) {
            i += choice.skip;
            continue;
        }
        if (choice.chosen->span > 1) {
            if (const auto resume = overlapResume(i, *choice.chosen)) {
                i = *resume;
                continue;
            }
        }
        const TermEnding ending = termEnding(canonicalOf(choice.chosen->entry));
        const std::optional<std::int32_t> last = replacedThrough(i, *choice.chosen, ending);
        if (!last) {
            ++i;
            continue;
        }
        replace(i, *last, choice.chosen->entry, ending, result, cursor);
        i = *last + 1;
    }
    result.text.append(text_.text(), cursor, text_.text().length() - cursor);
    return result;
}

std::vector<CorrectionWalk::Candidate> CorrectionWalk::collect(
    std::int32_t i, const Utf16Range* nextProtected) const
{
    std::vector<Candidate> candidates;
    const std::int32_t longest = std::min(spanLimit_, std::int32_t(tokens_.size()) - i);
    for (std::int32_t n = 1; n <= longest; ++n) {
        const std::int32_t last = i + n - 1;
        if (nextProtected && nextProtected->start < text_.offset(tokens_[std::size_t(last)].last)) {
            break;
        }
        if (n >= 2 && !joinable(last - 1, last)) {
            break;
        }
        if (const auto found = candidate(i, last)) {
            candidates.push_back(*found);
        }
    }
    return candidates;
}

// Tokens join across spaces and tabs, and across a line break only where the gap is exactly a seam.
bool CorrectionWalk::joinable(std::int32_t left, std::int32_t right) const
{
    const std::int32_t from = tokens_[std::size_t(left)].last;
    const std::int32_t to = tokens_[std::size_t(right)].first;
    bool lineBreak = false;
    for (std::int32_t p = from; p < to && !lineBreak; ++p) {
        lineBreak = !isSpaceOrTab(text_, p);
    }
    if (!lineBreak) {
        return true;
    }
    const Utf16Range gap { text_.offset(from), text_.offset(to) };
    return std::find(seams_.begin(), seams_.end(), gap) != seams_.end();
}

std::optional<CorrectionWalk::Candidate> CorrectionWalk::candidate(
    std::int32_t first, std::int32_t last) const
{
    const PeeledSpan span = peelTokens(first, last);
    const FlatCore flat = flatten(span);
    if (!flat.plain) {
        return std::nullopt;
    }
    const MatchKey key = keyOf(span.coreStart, span.coreEnd);
    if (key.empty()) {
        return std::nullopt;
    }
    const std::vector<std::int32_t>& ids = index_.exactIndices(key.text());
    if (!ids.empty()) {
        return exactCandidate(last - first + 1, ids, span.coreStart);
    }
    if (exactOnly_) {
        return std::nullopt;
    }
    return soundAlikeCandidate(first, last, key, flat);
}

// A key that names one term gives the first of its entries that accepts the span; a key naming several
// terms, or a term that refuses the span, blocks every other candidate here.
std::optional<CorrectionWalk::Candidate> CorrectionWalk::exactCandidate(
    std::int32_t span, const std::vector<std::int32_t>& ids, std::int32_t coreStart) const
{
    const bool oneTerm = std::all_of(
        ids.begin(), ids.end(), [&](std::int32_t id) { return index_.sameCanonical(ids.front(), id); });
    if (oneTerm) {
        for (const std::int32_t id : ids) {
            if (accepts(id, coreStart)) {
                return Candidate { span, id, true, 0 };
            }
        }
    }
    return Candidate { span, -1, true, 0 };
}

std::optional<CorrectionWalk::Candidate> CorrectionWalk::soundAlikeCandidate(
    std::int32_t first, std::int32_t last, const MatchKey& key, const FlatCore& flat) const
{
    const std::int32_t span = last - first + 1;
    if (span >= 2 && std::all_of(flat.words.begin(), flat.words.end(), [&](const auto& word) {
            return CommonWords::contains(keyOf(word.first, word.second).text());
        })) {
        return std::nullopt;
    }
    const std::optional<FuzzyMatch> match = scorer_.bestFuzzy(key, span);
    if (!match || (span >= 2 && firstWordIsRedundant(first, last, match->entry, flat))) {
        return std::nullopt;
    }
    return Candidate { span, match->entry, false, match->score };
}

// A common word before a mis-heard term is not absorbed into it: the span is not taken when the span
// without its first token already names the same term on its own.
bool CorrectionWalk::firstWordIsRedundant(
    std::int32_t first, std::int32_t last, std::int32_t entry, const FlatCore& flat) const
{
    const auto& [wordStart, wordEnd] = flat.words.front();
    if (!CommonWords::contains(keyOf(wordStart, wordEnd).text())) {
        return false;
    }
    const std::optional<Candidate> rest = candidate(first + 1, last);
    return rest && rest->entry >= 0 && index_.sameCanonical(rest->entry, entry);
}

// Exact candidates win over sound-alike ones; all of the pool must name one term, and nothing may block.
CorrectionWalk::Choice CorrectionWalk::choose(const std::vector<Candidate>& candidates) const
{
    std::vector<Candidate> pool;
    std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(pool),
        [](const Candidate& c) { return c.exact; });
    if (pool.empty()) {
        pool = candidates;
    }
    if (pool.empty()) {
        return { std::nullopt, 1 };
    }
    const auto longest = std::max_element(
        pool.begin(), pool.end(), [](const Candidate& a, const Candidate& b) { return a.span < b.span; });
    const bool oneTerm = std::all_of(pool.begin(), pool.end(), [&](const Candidate& c) {
        return c.entry >= 0 && index_.sameCanonical(pool.front().entry, c.entry);
    });
    if (!oneTerm) {
        return { std::nullopt, longest->span };
    }
    if (pool.front().exact) {
        return { *longest, 0 };
    }
    const auto best = std::min_element(pool.begin(), pool.end(), [](const Candidate& a, const Candidate& b) {
        return a.score < b.score || (a.score == b.score && a.span < b.span);
    });
    return { *best, 0 };
}

// A chosen span is dropped when a run of tokens starting inside it spells another term exactly.
std::optional<std::int32_t> CorrectionWalk::overlapResume(std::int32_t i, const Candidate& chosen) const
{
    const std::int32_t chosenLast = i + chosen.span - 1;
    const std::int32_t lastToken = std::int32_t(tokens_.size()) - 1;
    for (std::int32_t s = i + 1; s <= chosenLast; ++s) {
        for (std::int32_t k = s; k <= std::min(s + spanLimit_ - 1, lastToken); ++k) {
            const PeeledSpan span = peelTokens(s, k);
            if (!coreIsPlain(span)) {
                break;
            }
            for (const std::int32_t id : index_.exactIndices(keyOf(span.coreStart, span.coreEnd).text())) {
                if (!index_.sameCanonical(id, chosen.entry) && accepts(id, span.coreStart)) {
                    return std::max(i + 1, k + 1);
                }
            }
        }
    }
    return std::nullopt;
}

// The last token a replacement covers. A term that ends in a number takes the number token after a span
// that stops short of it ("windows 11" is Windows 11, not Windows 11 11); a different number there means
// the span is not the term, and it is not taken.
std::optional<std::int32_t> CorrectionWalk::replacedThrough(
    std::int32_t i, const Candidate& chosen, const TermEnding& ending) const
{
    const std::int32_t last = i + chosen.span - 1;
    const std::int32_t next = last + 1;
    if (ending.number.isEmpty() || next >= std::int32_t(tokens_.size()) || !endsInLetter(i, last)
        || !joinable(last, next)) {
        return last;
    }
    const std::optional<icu::UnicodeString> number = numberToken(next);
    if (!number) {
        return last;
    }
    if (!sameNumber(*number, ending.number)) {
        return std::nullopt;
    }
    return next;
}

// Whether the span's text ends in a letter: no number, possessive or punctuation after its last word.
bool CorrectionWalk::endsInLetter(std::int32_t first, std::int32_t last) const
{
    const PeeledSpan span = peelTokens(first, last);
    return span.coreEnd == span.last && span.coreStart < span.coreEnd
        && !unicode::isNumber(text_.firstCodePoint(span.coreEnd - 1));
}

// The number a token spells, ASCII digits with their grouping, with punctuation only after it.
std::optional<icu::UnicodeString> CorrectionWalk::numberToken(std::int32_t token) const
{
    const PeeledSpan span = peelTokens(token, token);
    if (span.first != span.coreStart || span.coreStart == span.coreEnd) {
        return std::nullopt;
    }
    const icu::UnicodeString core = text_.slice(span.coreStart, span.coreEnd);
    for (std::int32_t k = 0; k < core.length(); ++k) {
        if (!isNumberUnit(core[k])) {
            return std::nullopt;
        }
    }
    return core;
}

void CorrectionWalk::replace(std::int32_t first, std::int32_t last, std::int32_t entry,
    const TermEnding& ending, Result& result, std::int32_t& cursor) const
{
    const PeeledSpan span = peelTokens(first, last);
    const icu::UnicodeString& canonical = canonicalOf(entry);
    const std::int32_t start = text_.offset(span.first);
    result.text.append(text_.text(), cursor, start - cursor);
    result.text.append(text_.slice(span.first, span.coreStart));
    result.text.append(canonical);
    result.text.append(text_.slice(span.coreEnd + repeatedPunctuation(span, ending.punctuation), span.last));
    result.terms.push_back(canonical);
    cursor = text_.offset(tokens_[std::size_t(last)].last);
}

// How many of the characters after the core repeat the term's own trailing punctuation, which the
// canonical already writes: all of it when they begin with it ("acme inc.," is Acme Inc.,), else none.
std::int32_t CorrectionWalk::repeatedPunctuation(
    const PeeledSpan& span, const icu::UnicodeString& punctuation) const
{
    if (punctuation.isEmpty()) {
        return 0;
    }
    const std::int32_t length = CharacterString(punctuation).size();
    if (span.last - span.coreEnd < length) {
        return 0;
    }
    const icu::UnicodeString after = text_.slice(span.coreEnd, span.coreEnd + length);
    return unicode::composed(after) == unicode::composed(punctuation) ? length : 0;
}

const icu::UnicodeString& CorrectionWalk::canonicalOf(std::int32_t entry) const
{
    return index_.entries()[std::size_t(entry)].canonical;
}

PeeledSpan CorrectionWalk::peelTokens(std::int32_t first, std::int32_t last) const
{
    return peel(text_, tokens_[std::size_t(first)].first, tokens_[std::size_t(last)].last);
}

CorrectionWalk::FlatCore CorrectionWalk::flatten(const PeeledSpan& span) const
{
    FlatCore flat;
    std::int32_t wordStart = -1;
    auto endWord = [&](std::int32_t end) {
        if (wordStart >= 0) {
            flat.words.emplace_back(wordStart, end);
        }
        wordStart = -1;
    };
    for (std::int32_t p = span.coreStart; p < span.coreEnd; ++p) {
        const bool blankLine
            = p + 1 < span.coreEnd && isCharacter(text_, p, u'\n') && isCharacter(text_, p + 1, u'\n');
        if (blankLine || isSpaceOrTab(text_, p)) {
            endWord(p);
            p += blankLine ? 1 : 0;
        } else if (unicode::isLetterOrNumber(text_.firstCodePoint(p))) {
            wordStart = wordStart < 0 ? p : wordStart;
        } else {
            return { false, {} };
        }
    }
    endWord(span.coreEnd);
    return flat;
}

bool CorrectionWalk::accepts(std::int32_t entry, std::int32_t coreStart) const
{
    return index_.entries()[std::size_t(entry)].matching != VocabWord::Matching::capitalizedExact
        || unicode::isUppercase(text_.firstCodePoint(coreStart));
}

bool CorrectionWalk::coreIsPlain(const PeeledSpan& span) const
{
    for (std::int32_t p = span.coreStart; p < span.coreEnd; ++p) {
        if (!isSpaceOrTab(text_, p) && !unicode::isLetterOrNumber(text_.firstCodePoint(p))) {
            return false;
        }
    }
    return true;
}

MatchKey CorrectionWalk::keyOf(std::int32_t first, std::int32_t last) const
{
    return normalizeKey(text_.slice(first, last));
}

} // namespace wordmere
