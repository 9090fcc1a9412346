#include "WordmereEngine/Cleanup/NumberFidelityHelpers.h"

#include "WordmereEngine/Cleanup/Regex.h"
#include "WordmereEngine/Cleanup/RegexCache.h"
#include "WordmereEngine/Cleanup/RegexMatch.h"

#include <cstdint>
#include <optional>

namespace wordmere::NumberFidelityHelpers {

namespace {

std::vector<RegexMatch> fidelityMatches(const icu::UnicodeString& pattern, const icu::UnicodeString& text)
{
    const std::optional<Regex> regex = RegexCache::shared().compiled(pattern);
    if (!regex) {
        return {};
    }
    return regex->allMatches(text).value_or(std::vector<RegexMatch> {});
}

} // namespace

std::vector<icu::UnicodeString> findAll(const icu::UnicodeString& pattern, const icu::UnicodeString& text)
{
    std::vector<icu::UnicodeString> found;
    for (const RegexMatch& match : fidelityMatches(pattern, text)) {
        found.push_back(match.text());
    }
    return found;
}

std::vector<std::vector<icu::UnicodeString>> matchGroups(
    const icu::UnicodeString& pattern, const icu::UnicodeString& text)
{
    std::vector<std::vector<icu::UnicodeString>> groups;
    for (const RegexMatch& match : fidelityMatches(pattern, text)) {
        groups.push_back(match.groups());
    }
    return groups;
}

icu::UnicodeString strip(const icu::UnicodeString& word, const icu::UnicodeString& characters)
{
    std::int32_t start = 0;
    std::int32_t end = word.length();
    while (start < end && characters.indexOf(word.char32At(start)) >= 0) {
        start = word.moveIndex32(start, 1);
    }
    while (end > start && characters.indexOf(word.char32At(word.moveIndex32(end, -1))) >= 0) {
        end = word.moveIndex32(end, -1);
    }
    return icu::UnicodeString(word, start, end - start);
}

} // namespace wordmere::NumberFidelityHelpers
