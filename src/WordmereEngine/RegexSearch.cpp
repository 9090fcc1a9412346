#include "WordmereEngine/RegexSearch.h"

#include <stdexcept>

namespace wordmere {

std::unique_ptr<const icu::RegexPattern> compilePattern(std::u16string_view pattern, uint32_t flags)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<const icu::RegexPattern> compiled(icu::RegexPattern::compile(
        icu::UnicodeString(pattern.data(), std::int32_t(pattern.size())), flags, parseError, status));
    if (U_FAILURE(status) || !compiled) {
        throw std::logic_error("a fixed regular expression does not compile");
    }
    return compiled;
}

std::vector<Utf16Range> matchRanges(const icu::RegexPattern& pattern, const icu::UnicodeString& text)
{
    std::vector<Utf16Range> ranges;
    UErrorCode status = U_ZERO_ERROR;
    // A matcher is not thread-safe; the compiled pattern is, so every search makes its own.
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(text, status));
    if (U_FAILURE(status)) {
        return ranges;
    }
    while (matcher->find(status) && U_SUCCESS(status)) {
        const std::int32_t start = matcher->start(status);
        const std::int32_t end = matcher->end(status);
        if (U_SUCCESS(status)) {
            ranges.push_back({ start, end });
        }
    }
    return ranges;
}

bool matchesWhole(const icu::RegexPattern& pattern, const icu::UnicodeString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(text, status));
    return U_SUCCESS(status) && matcher->matches(status) && U_SUCCESS(status);
}

} // namespace wordmere
