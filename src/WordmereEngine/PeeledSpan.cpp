#include "WordmereEngine/PeeledSpan.h"

#include "WordmereEngine/CharacterClass.h"

namespace wordmere {

namespace {

bool isLetterOrNumberAt(const CharacterString& text, std::int32_t position)
{
    return unicode::isLetterOrNumber(text.firstCodePoint(position));
}

bool isApostrophe(const icu::UnicodeString& character)
{
    return character == u"'" || character == u"\u2019";
}

} // namespace

PeeledSpan peel(const CharacterString& text, std::int32_t first, std::int32_t last)
{
    std::int32_t coreStart = first;
    while (coreStart < last && !isLetterOrNumberAt(text, coreStart)) {
        ++coreStart;
    }
    if (coreStart == last) {
        return { first, last, last, last, last };
    }
    std::int32_t coreEnd = last;
    while (!isLetterOrNumberAt(text, coreEnd - 1)) {
        --coreEnd;
    }
    const std::int32_t possessiveEnd = coreEnd;
    // The test is case-sensitive: in CLAUDE'S the apostrophe stays inside the core.
    if (coreEnd - coreStart >= 2 && text.character(coreEnd - 1) == u"s"
        && isApostrophe(text.character(coreEnd - 2))) {
        coreEnd -= 2;
    }
    return { first, coreStart, coreEnd, possessiveEnd, last };
}

} // namespace wordmere
