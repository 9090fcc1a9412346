#include "WordmereEngine/Cleanup/RegexUtil.h"

#include "WordmereEngine/Cleanup/RegexCache.h"
#include "WordmereEngine/Cleanup/RegexTemplate.h"

namespace wordmere::RegexUtil {

icu::UnicodeString replaceMatches(
    const icu::UnicodeString& text, const std::optional<Regex>& regex, const RegexMatchTransform& transform)
{
    if (!regex) {
        return text;
    }
    const std::optional<std::vector<RegexMatch>> matches = regex->allMatches(text);
    if (!matches) {
        return text;
    }
    icu::UnicodeString result;
    std::int32_t cursor = 0;
    for (const RegexMatch& match : *matches) {
        result.append(text, cursor, match.range().start - cursor);
        result.append(transform(match));
        cursor = match.range().end;
    }
    result.append(text, cursor, text.length() - cursor);
    return result;
}

icu::UnicodeString replaceGroups(const icu::UnicodeString& text, const icu::UnicodeString& pattern,
    RegexOptions options, const GroupsTransform& transform)
{
    return replaceGroups(text, RegexCache::shared().compiled(pattern, options), transform);
}

icu::UnicodeString replaceGroups(
    const icu::UnicodeString& text, const std::optional<Regex>& regex, const GroupsTransform& transform)
{
    return replaceMatches(text, regex, [&](const RegexMatch& match) { return transform(match.groups()); });
}

icu::UnicodeString replaceFn(const icu::UnicodeString& text, const icu::UnicodeString& pattern,
    RegexOptions options, const MatchTransform& transform)
{
    return replaceFn(text, RegexCache::shared().compiled(pattern, options), transform);
}

icu::UnicodeString replaceFn(
    const icu::UnicodeString& text, const std::optional<Regex>& regex, const MatchTransform& transform)
{
    return replaceMatches(text, regex, [&](const RegexMatch& match) { return transform(match.text()); });
}

icu::UnicodeString replaceTemplate(const icu::UnicodeString& text, const icu::UnicodeString& pattern,
    RegexOptions options, const icu::UnicodeString& replacementTemplate)
{
    return replaceTemplate(text, RegexCache::shared().compiled(pattern, options), replacementTemplate);
}

icu::UnicodeString replaceTemplate(const icu::UnicodeString& text, const std::optional<Regex>& regex,
    const icu::UnicodeString& replacementTemplate)
{
    return replaceMatches(
        text, regex, [&](const RegexMatch& match) { return expandTemplate(match, replacementTemplate); });
}

} // namespace wordmere::RegexUtil
