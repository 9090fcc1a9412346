#include "WordmereEngine/LinkDetector.h"

#include "WordmereEngine/RegexSearch.h"

namespace wordmere {

namespace {

const icu::RegexPattern& linkPattern()
{
    static const auto pattern = compilePattern(
        u"\\b[a-z][a-z0-9+.\\-]*://[^\\s<>\"]+"
        u"|\\bmailto:[^\\s<>\"]+"
        u"|\\bwww\\.[^\\s<>\"]+"
        u"|\\b(?:[\\p{L}\\p{N}](?:[\\p{L}\\p{N}\\-]*[\\p{L}\\p{N}])?\\.)+"
        u"(?:com|org|net|edu|gov|mil|int|io|ai|app|dev|co|me|info|biz|xyz|tech|cloud|online|site|blog|shop"
        u"|store|news|tv|fm|gg|ly|sh|so|us|uk|ca|au|nz|ie|de|fr|es|it|nl|be|ch|at|se|no|dk|fi|pl|pt|br|mx|ar"
        u"|jp|cn|kr|in|ru|eu)"
        u"\\b(?::[0-9]+)?(?:[/?#][^\\s<>\"]*)?",
        UREGEX_CASE_INSENSITIVE);
    return *pattern;
}

bool endsSentence(char16_t c)
{
    return c == u'.' || c == u',' || c == u';' || c == u':' || c == u'!' || c == u'?' || c == u'\'';
}

char16_t openingOf(char16_t closing)
{
    switch (closing) {
    case u')':
        return u'(';
    case u']':
        return u'[';
    case u'}':
        return u'{';
    default:
        return 0;
    }
}

std::int32_t count(const icu::UnicodeString& text, Utf16Range range, char16_t c)
{
    std::int32_t n = 0;
    for (std::int32_t i = range.start; i < range.end; ++i) {
        n += text[i] == c ? 1 : 0;
    }
    return n;
}

// Drops the punctuation that follows a link rather than belonging to it.
Utf16Range withoutTrailingPunctuation(const icu::UnicodeString& text, Utf16Range range)
{
    while (range.length() > 1) {
        const char16_t last = text[range.end - 1];
        const char16_t opening = openingOf(last);
        const bool unbalanced = opening != 0 && count(text, range, opening) < count(text, range, last);
        if (!endsSentence(last) && !unbalanced) {
            break;
        }
        --range.end;
    }
    return range;
}

} // namespace

std::vector<Utf16Range> LinkDetector::links(const icu::UnicodeString& text) const
{
    std::vector<Utf16Range> result;
    for (const Utf16Range& match : matchRanges(linkPattern(), text)) {
        result.push_back(withoutTrailingPunctuation(text, match));
    }
    return result;
}

} // namespace wordmere
