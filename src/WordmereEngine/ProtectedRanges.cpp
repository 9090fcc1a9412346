#include "WordmereEngine/ProtectedRanges.h"

#include "WordmereEngine/LinkDetector.h"
#include "WordmereEngine/RegexSearch.h"

#include <algorithm>

namespace wordmere {

namespace {

const icu::RegexPattern& technicalPattern()
{
    static const auto pattern = compilePattern(
        // Code fenced with three backticks or three tildes, up to the closing fence or the end.
        u"```[\\s\\S]*?(?:```|\\z)"
        u"|~~~[\\s\\S]*?(?:~~~|\\z)"
        // Inline code, up to the closing backtick or the end of the line.
        u"|`[^`\\r\\n]*(?:`|(?=\\r|\\n|\\z))"
        // An e-mail address.
        u"|\\b[^\\s<>@]+@[^\\s<>@]+\\.[^\\s<>@]+"
        // A path: a drive letter, or a slash after an optional tilde, dot or two dots.
        u"|(?:[A-Za-z]:[\\\\/]|(?:~|\\.{1,2})?/)[^\\s<>]+"
        // A dotted name: a file with its extension, a member access, a domain.
        u"|\\b[\\p{L}_][\\p{L}\\p{N}_]*(?:\\.[\\p{L}\\p{N}_]+)+\\b"
        // An identifier with an underscore.
        u"|\\b[\\p{L}_][\\p{L}\\p{N}_]*_[\\p{L}\\p{N}_]+\\b"
        // A call with its argument list on one line.
        u"|\\b[\\p{L}_][\\p{L}\\p{N}_]*\\([^()\\r\\n]*\\)"
        // A version or a number.
        u"|\\b(?:[vV]\\d|\\d)[\\p{L}\\p{N}.,:/+_-]*\\b");
    return *pattern;
}

const LinkDetector& linkDetector()
{
    static const LinkDetector detector;
    return detector;
}

std::vector<Utf16Range> merged(std::vector<Utf16Range> ranges)
{
    std::stable_sort(ranges.begin(), ranges.end(),
        [](const Utf16Range& a, const Utf16Range& b) { return a.start < b.start; });
    std::vector<Utf16Range> result;
    for (const Utf16Range& range : ranges) {
        if (!result.empty() && range.start <= result.back().end) {
            result.back().end = std::max(result.back().end, range.end);
        } else {
            result.push_back(range);
        }
    }
    return result;
}

} // namespace

std::vector<Utf16Range> protectedRanges(const icu::UnicodeString& text)
{
    std::vector<Utf16Range> ranges = matchRanges(technicalPattern(), text);
    const std::vector<Utf16Range> links = linkDetector().links(text);
    ranges.insert(ranges.end(), links.begin(), links.end());
    return merged(std::move(ranges));
}

} // namespace wordmere
