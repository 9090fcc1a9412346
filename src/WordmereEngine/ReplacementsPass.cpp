#include "WordmereEngine/ReplacementsPass.h"

#include "WordmereEngine/CharacterClass.h"
#include "WordmereEngine/CharacterString.h"
#include "WordmereEngine/UnicodeText.h"

#include <algorithm>

namespace wordmere::ReplacementsPass {

namespace {

// A character of the text that is not whitespace, lower-cased, with where it stands.
struct CompactCharacter {
    icu::UnicodeString lower;
    std::int32_t position = 0;
    std::int32_t line = 0;
};

icu::UnicodeString lowerCharacter(const icu::UnicodeString& character)
{
    if (character.length() == 1 && character[0] < 0x80) {
        const char16_t c = character[0];
        return icu::UnicodeString(c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c);
    }
    return unicode::composed(unicode::lowercased(character));
}

// The lower-cased trigger without horizontal whitespace, as characters.
std::vector<icu::UnicodeString> needleOf(const icu::UnicodeString& trigger)
{
    const CharacterString lower(unicode::composed(unicode::lowercased(trigger)));
    std::vector<icu::UnicodeString> needle;
    for (std::int32_t i = 0; i < lower.size(); ++i) {
        if (!unicode::isHorizontalWhitespace(lower.firstCodePoint(i))) {
            needle.push_back(lower.character(i));
        }
    }
    return needle;
}

std::vector<CompactCharacter> compactOf(const CharacterString& text)
{
    std::vector<CompactCharacter> compact;
    compact.reserve(std::size_t(text.size()));
    std::int32_t line = 0;
    for (std::int32_t i = 0; i < text.size(); ++i) {
        const UChar32 c = text.firstCodePoint(i);
        if (unicode::isLineBreak(c)) {
            ++line;
        } else if (!unicode::isWhitespace(c)) {
            compact.push_back({ lowerCharacter(text.character(i)), i, line });
        }
    }
    return compact;
}

// The first index at or after `from` where the compact characters spell the needle, or -1.
template <typename Same>
std::int32_t search(const std::vector<CompactCharacter>& compact,
    const std::vector<icu::UnicodeString>& needle, std::size_t from, Same same)
{
    for (std::size_t at = from; at + needle.size() <= compact.size(); ++at) {
        std::size_t k = 0;
        while (k < needle.size() && same(compact[at + k].lower, needle[k])) {
            ++k;
        }
        if (k == needle.size()) {
            return std::int32_t(at);
        }
    }
    return -1;
}

bool sameCaseInsensitive(const icu::UnicodeString& a, const icu::UnicodeString& b)
{
    return a == b || unicode::caseFolded(a) == unicode::caseFolded(b);
}

bool isLetterOrNumberInside(const CharacterString& text, std::int32_t position)
{
    return position >= 0 && position < text.size()
        && unicode::isLetterOrNumber(text.firstCodePoint(position));
}

icu::UnicodeString replaceAll(
    const icu::UnicodeString& trigger, const icu::UnicodeString& expansion, const icu::UnicodeString& text)
{
    const std::vector<icu::UnicodeString> needle = needleOf(trigger);
    if (needle.empty()) {
        return text;
    }
    const CharacterString characters(text);
    const std::vector<CompactCharacter> compact = compactOf(characters);
    const auto equal = [](const icu::UnicodeString& a, const icu::UnicodeString& b) { return a == b; };
    if (search(compact, needle, 0, equal) < 0) {
        return text;
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> matches;
    std::size_t from = 0;
    for (std::int32_t a = search(compact, needle, from, sameCaseInsensitive); a >= 0;
         a = search(compact, needle, from, sameCaseInsensitive)) {
        const CompactCharacter& first = compact[std::size_t(a)];
        const CompactCharacter& last = compact[std::size_t(a) + needle.size() - 1];
        const bool oneLine = first.line == last.line;
        const bool wholeWord = !isLetterOrNumberInside(characters, first.position - 1)
            && !isLetterOrNumberInside(characters, last.position + 1);
        if (oneLine && wholeWord) {
            matches.emplace_back(characters.offset(first.position), characters.offset(last.position + 1));
        }
        from = std::size_t(a) + needle.size();
    }
    icu::UnicodeString result(text);
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        result.replace(it->first, it->second - it->first, expansion);
    }
    return result;
}

bool isHorizontallyBlank(const icu::UnicodeString& text)
{
    const CharacterString characters(text);
    for (std::int32_t i = 0; i < characters.size(); ++i) {
        if (!unicode::isHorizontalWhitespace(characters.firstCodePoint(i))) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string apply(std::string_view text, const std::vector<ReplacementEntry>& entries)
{
    struct Rule {
        icu::UnicodeString trigger;
        icu::UnicodeString expansion;
        std::int32_t length;
    };
    std::vector<Rule> rules;
    for (const ReplacementEntry& entry : entries) {
        icu::UnicodeString trigger = unicode::fromUtf8(entry.trigger);
        if (entry.enabled && !isHorizontallyBlank(trigger)) {
            const std::int32_t length = CharacterString(trigger).size();
            rules.push_back({ std::move(trigger), unicode::fromUtf8(entry.expansion), length });
        }
    }
    if (rules.empty()) {
        return std::string(text);
    }
    std::stable_sort(
        rules.begin(), rules.end(), [](const Rule& a, const Rule& b) { return a.length > b.length; });
    icu::UnicodeString result = unicode::fromUtf8(text);
    for (const Rule& rule : rules) {
        result = replaceAll(rule.trigger, rule.expansion, result);
    }
    return unicode::toUtf8(result);
}

} // namespace wordmere::ReplacementsPass
