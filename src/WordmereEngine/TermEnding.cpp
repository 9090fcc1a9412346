#include "WordmereEngine/TermEnding.h"

#include "WordmereEngine/CharacterString.h"
#include "WordmereEngine/NumberSpellings.h"
#include "WordmereEngine/PeeledSpan.h"

#include <cstdint>

namespace wordmere {

namespace {

// The run of ASCII digits, commas and dots that ends the text, from its first digit.
icu::UnicodeString trailingNumber(const icu::UnicodeString& text)
{
    std::int32_t start = text.length();
    while (start > 0 && isNumberUnit(text[start - 1])) {
        --start;
    }
    while (start < text.length() && (text[start] == u',' || text[start] == u'.')) {
        ++start;
    }
    return icu::UnicodeString(text, start);
}

} // namespace

TermEnding termEnding(const icu::UnicodeString& canonical)
{
    const CharacterString text(canonical);
    const PeeledSpan span = peel(text, 0, text.size());
    TermEnding ending { text.slice(span.possessiveEnd, span.last), {} };
    if (ending.punctuation.isEmpty() && span.coreEnd == span.possessiveEnd) {
        ending.number = trailingNumber(text.slice(span.coreStart, span.coreEnd));
    }
    return ending;
}

} // namespace wordmere
