#include "WordmereEngine/CharacterString.h"

#include "WordmereEngine/UnicodeText.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace wordmere {

namespace {

// Break iterators are not thread-safe, so every thread segments with its own.
icu::BreakIterator& characterIterator()
{
    thread_local const std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> created(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !created) {
            throw std::runtime_error("ICU character break data is missing");
        }
        return created;
    }();
    return *iterator;
}

std::vector<std::int32_t> asciiBoundaries(const icu::UnicodeString& text)
{
    std::vector<std::int32_t> boundaries;
    boundaries.reserve(std::size_t(text.length()) + 1);
    for (std::int32_t i = 0; i < text.length(); ++i) {
        const bool lineFeedAfterReturn = i > 0 && text[i] == u'\n' && text[i - 1] == u'\r';
        if (!lineFeedAfterReturn) {
            boundaries.push_back(i);
        }
    }
    boundaries.push_back(text.length());
    return boundaries;
}

} // namespace

std::vector<std::int32_t> characterBoundaries(const icu::UnicodeString& text)
{
    if (unicode::isAscii(text)) {
        return asciiBoundaries(text);
    }
    std::vector<std::int32_t> boundaries;
    boundaries.reserve(std::size_t(text.length()) + 1);
    icu::BreakIterator& iterator = characterIterator();
    iterator.setText(text);
    for (std::int32_t b = iterator.first(); b != icu::BreakIterator::DONE; b = iterator.next()) {
        boundaries.push_back(b);
    }
    return boundaries;
}

CharacterString::CharacterString(icu::UnicodeString text)
    : text_(std::move(text))
    , boundaries_(characterBoundaries(text_))
{
}

UChar32 CharacterString::firstCodePoint(std::int32_t position) const
{
    return text_.char32At(offset(position));
}

icu::UnicodeString CharacterString::slice(std::int32_t first, std::int32_t last) const
{
    return icu::UnicodeString(text_, offset(first), offset(last) - offset(first));
}

bool CharacterString::isBoundary(std::int32_t offset) const
{
    return std::binary_search(boundaries_.begin(), boundaries_.end(), offset);
}

std::int32_t CharacterString::find(const icu::UnicodeString& needle, std::int32_t fromOffset) const
{
    if (needle.isEmpty()) {
        return -1;
    }
    for (std::int32_t at = text_.indexOf(needle, fromOffset); at >= 0; at = text_.indexOf(needle, at + 1)) {
        if (isBoundary(at) && isBoundary(at + needle.length())) {
            return at;
        }
    }
    return -1;
}

} // namespace wordmere
