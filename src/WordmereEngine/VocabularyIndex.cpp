#include "WordmereEngine/VocabularyIndex.h"

#include "WordmereEngine/CharacterClass.h"
#include "WordmereEngine/CharacterString.h"
#include "WordmereEngine/Token.h"
#include "WordmereEngine/UnicodeText.h"

#include <algorithm>

namespace wordmere {

namespace {

icu::UnicodeString trimmedOfWhitespace(const icu::UnicodeString& text)
{
    const CharacterString characters(text);
    std::int32_t first = 0;
    std::int32_t last = characters.size();
    while (first < last && unicode::isWhitespace(characters.firstCodePoint(first))) {
        ++first;
    }
    while (last > first && unicode::isWhitespace(characters.firstCodePoint(last - 1))) {
        --last;
    }
    return characters.slice(first, last);
}

// A single token of 2 to 8 letters, all capitals: NASA and IBM, but not iOS, 3M or NATO HQ.
bool isAllCapitalsWord(const icu::UnicodeString& trimmed, std::int32_t tokens)
{
    if (tokens != 1 || trimmed != unicode::uppercased(trimmed)) {
        return false;
    }
    const CharacterString characters(trimmed);
    if (characters.size() < 2 || characters.size() > 8) {
        return false;
    }
    for (std::int32_t i = 0; i < characters.size(); ++i) {
        if (!unicode::isLetter(characters.firstCodePoint(i))) {
            return false;
        }
    }
    return true;
}

std::int32_t characterCount(const icu::UnicodeString& text)
{
    return CharacterString(text).size();
}

const std::vector<std::int32_t> noIndices;

} // namespace

VocabularyIndex::VocabularyIndex(const std::vector<VocabWord>& words)
{
    entries_.reserve(words.size());
    for (const VocabWord& word : words) {
        add(word);
    }
    composedCanonicals_.reserve(entries_.size());
    for (const Entry& entry : entries_) {
        composedCanonicals_.push_back(unicode::composed(entry.canonical));
    }
    soleTermOfKey_.reserve(entries_.size());
    for (std::int32_t i = 0; i < std::int32_t(entries_.size()); ++i) {
        const auto& ids = exactIndices(entries_[std::size_t(i)].matchKey.text());
        soleTermOfKey_.push_back(
            std::all_of(ids.begin(), ids.end(), [&](std::int32_t id) { return sameCanonical(i, id); }));
    }
}

void VocabularyIndex::add(const VocabWord& word)
{
    const icu::UnicodeString trimmed = trimmedOfWhitespace(unicode::fromUtf8(word.canonical));
    if (trimmed.isEmpty()) {
        return;
    }
    MatchKey key = normalizeKey(trimmed);
    if (key.empty()) {
        return;
    }
    const std::int32_t tokens = std::max(tokenCount(trimmed), 1);
    const std::int32_t index = std::int32_t(entries_.size());
    const std::int32_t keyLength = key.length();
    entries_.push_back(
        { trimmed, key, DoubleMetaphone::encode(key.text(), 4), word.matching, word.exactSpellings });

    addKey(key.text(), index);
    raiseMaxSpan(tokens);
    for (const std::string& spelling : word.exactSpellings) {
        const icu::UnicodeString text = unicode::fromUtf8(spelling);
        const MatchKey spellingKey = normalizeKey(text);
        if (!spellingKey.empty()) {
            addKey(spellingKey.text(), index);
            raiseMaxSpan(tokenCount(text));
        }
    }
    // Letters spoken one by one are tokens of their own.
    if (isAllCapitalsWord(trimmed, tokens)) {
        raiseMaxSpan(characterCount(trimmed));
    }
    // A spelled-out exact term is found as one span.
    if (word.matching != VocabWord::Matching::phonetic) {
        raiseMaxSpan(keyLength);
    }
    // A term written with an ampersand is also found where the word "and" is spoken.
    if (trimmed.indexOf(u'&') >= 0) {
        icu::UnicodeString variant(trimmed);
        variant.findAndReplace(u"&", u" and ");
        addKey(normalizeKey(variant).text(), index);
        raiseMaxSpan(tokenCount(variant));
    }
    if (word.matching == VocabWord::Matching::phonetic) {
        for (auto& list : fuzzyBySpan_) {
            list.push_back(index);
        }
    }
}

void VocabularyIndex::addKey(const icu::UnicodeString& key, std::int32_t entry)
{
    exactIndex_[key].push_back(entry);
}

void VocabularyIndex::raiseMaxSpan(std::int32_t span)
{
    maxSpan_ = std::max(maxSpan_, std::min(span, spanCeiling));
}

const std::vector<std::int32_t>& VocabularyIndex::exactIndices(const icu::UnicodeString& key) const
{
    const auto found = exactIndex_.find(key);
    return found == exactIndex_.end() ? noIndices : found->second;
}

const std::vector<std::int32_t>& VocabularyIndex::fuzzyBySpan(std::int32_t span) const
{
    if (span < 1 || span > fuzzySpans) {
        return noIndices;
    }
    return fuzzyBySpan_[std::size_t(span - 1)];
}

bool VocabularyIndex::sameCanonical(std::int32_t a, std::int32_t b) const
{
    return composedCanonicals_[std::size_t(a)] == composedCanonicals_[std::size_t(b)];
}

} // namespace wordmere
