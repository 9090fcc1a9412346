#include "WordmereEngine/Cleanup/Regex.h"

#include <limits>
#include <utility>

namespace wordmere {

namespace {

uint32_t icuFlags(RegexOptions options)
{
    return options == RegexOptions::caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0;
}

bool isAsciiPunctuation(char16_t c)
{
    return (c >= u'!' && c <= u'/') || (c >= u':' && c <= u'@') || (c >= u'[' && c <= u'`')
        || (c >= u'{' && c <= u'~');
}

std::optional<RegexMatch> currentMatch(const icu::RegexMatcher& matcher, const icu::UnicodeString& text,
    const std::shared_ptr<const icu::RegexPattern>& pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    std::vector<std::optional<Utf16Range>> groups;
    for (std::int32_t group = 0; group <= matcher.groupCount(); ++group) {
        const std::int32_t start = matcher.start(group, status);
        const std::int32_t end = matcher.end(group, status);
        if (U_FAILURE(status)) {
            return std::nullopt;
        }
        groups.push_back(start < 0 ? std::nullopt : std::optional<Utf16Range>(Utf16Range { start, end }));
    }
    return RegexMatch(text, std::move(groups), pattern);
}

} // namespace

Regex::Regex(icu::UnicodeString pattern, std::shared_ptr<const icu::RegexPattern> compiled)
    : pattern_(std::move(pattern))
    , compiled_(std::move(compiled))
{
}

std::optional<Regex> Regex::compile(const icu::UnicodeString& pattern, RegexOptions options)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::shared_ptr<const icu::RegexPattern> compiled(
        icu::RegexPattern::compile(pattern, icuFlags(options), parseError, status));
    if (U_FAILURE(status) || !compiled) {
        return std::nullopt;
    }
    return Regex(pattern, std::move(compiled));
}

icu::UnicodeString Regex::escapedPattern(const icu::UnicodeString& text)
{
    // A backslash before an ASCII punctuation character makes it literal; letters, digits, spaces and every
    // non-ASCII character are literal already.
    icu::UnicodeString escaped;
    for (std::int32_t i = 0; i < text.length(); ++i) {
        const char16_t c = text.charAt(i);
        if (isAsciiPunctuation(c)) {
            escaped.append(u'\\');
        }
        escaped.append(c);
    }
    return escaped;
}

icu::UnicodeString Regex::escapedTemplate(const icu::UnicodeString& text)
{
    icu::UnicodeString escaped;
    for (std::int32_t i = 0; i < text.length(); ++i) {
        const char16_t c = text.charAt(i);
        if (c == u'\\' || c == u'$') {
            escaped.append(u'\\');
        }
        escaped.append(c);
    }
    return escaped;
}

std::optional<std::vector<RegexMatch>> Regex::allMatches(const icu::UnicodeString& text) const
{
    return matches(text, std::numeric_limits<std::size_t>::max());
}

std::optional<std::vector<RegexMatch>> Regex::firstMatch(const icu::UnicodeString& text) const
{
    return matches(text, 1);
}

std::optional<std::vector<RegexMatch>> Regex::matches(const icu::UnicodeString& text, std::size_t limit) const
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::RegexMatcher> matcher(compiled_->matcher(text, status));
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    std::vector<RegexMatch> found;
    while (found.size() < limit && matcher->find(status)) {
        std::optional<RegexMatch> match = currentMatch(*matcher, text, compiled_);
        if (!match) {
            return std::nullopt;
        }
        found.push_back(std::move(*match));
    }
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return found;
}

} // namespace wordmere
