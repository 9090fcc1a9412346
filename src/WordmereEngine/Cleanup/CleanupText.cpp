#include "WordmereEngine/Cleanup/CleanupText.h"

#include "WordmereEngine/CharacterClass.h"
#include "WordmereEngine/CharacterString.h"
#include "WordmereEngine/UnicodeText.h"

namespace wordmere::text {

icu::UnicodeString trimmed(const icu::UnicodeString& text)
{
    std::int32_t start = 0;
    std::int32_t end = text.length();
    while (start < end && unicode::isWhitespace(text.char32At(start))) {
        start = text.moveIndex32(start, 1);
    }
    while (end > start && unicode::isWhitespace(text.char32At(text.moveIndex32(end, -1)))) {
        end = text.moveIndex32(end, -1);
    }
    return icu::UnicodeString(text, start, end - start);
}

std::string trimmed(std::string_view text)
{
    return unicode::toUtf8(trimmed(unicode::fromUtf8(text)));
}

std::int32_t characterCount(const icu::UnicodeString& text)
{
    return std::int32_t(characterBoundaries(text).size()) - 1;
}

std::vector<icu::UnicodeString> characters(const icu::UnicodeString& text)
{
    const CharacterString string(text);
    std::vector<icu::UnicodeString> result;
    result.reserve(std::size_t(string.size()));
    for (std::int32_t i = 0; i < string.size(); ++i) {
        result.push_back(string.character(i));
    }
    return result;
}

std::vector<icu::UnicodeString> whitespaceWords(const icu::UnicodeString& text)
{
    const CharacterString string(text);
    std::vector<icu::UnicodeString> words;
    std::int32_t wordStart = -1;
    for (std::int32_t i = 0; i <= string.size(); ++i) {
        const bool separator = i == string.size() || unicode::isWhitespace(string.firstCodePoint(i));
        if (separator && wordStart >= 0) {
            words.push_back(string.slice(wordStart, i));
            wordStart = -1;
        } else if (!separator && wordStart < 0) {
            wordStart = i;
        }
    }
    return words;
}

icu::UnicodeString canonicalKey(const icu::UnicodeString& text)
{
    return unicode::composed(text);
}

bool canonicallyEqual(const icu::UnicodeString& a, const icu::UnicodeString& b)
{
    return a == b || canonicalKey(a) == canonicalKey(b);
}

icu::UnicodeString capitalizedFirst(const icu::UnicodeString& text)
{
    const std::vector<std::int32_t> boundaries = characterBoundaries(text);
    if (boundaries.size() < 2) {
        return text;
    }
    const std::int32_t firstEnd = boundaries[1];
    icu::UnicodeString result = unicode::uppercased(icu::UnicodeString(text, 0, firstEnd));
    result.append(text, firstEnd, text.length() - firstEnd);
    return result;
}

} // namespace wordmere::text
