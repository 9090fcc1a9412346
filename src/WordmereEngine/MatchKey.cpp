#include "WordmereEngine/MatchKey.h"

#include "WordmereEngine/CharacterClass.h"
#include "WordmereEngine/CharacterString.h"
#include "WordmereEngine/UnicodeText.h"

namespace wordmere {

namespace {

icu::UnicodeString asciiKey(const icu::UnicodeString& text)
{
    icu::UnicodeString key;
    for (std::int32_t i = 0; i < text.length(); ++i) {
        const char16_t c = text[i];
        if (c >= u'A' && c <= u'Z') {
            key.append(char16_t(c + (u'a' - u'A')));
        } else if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
            key.append(c);
        }
    }
    return key;
}

} // namespace

MatchKey normalizeKey(const icu::UnicodeString& text)
{
    MatchKey key;
    if (unicode::isAscii(text)) {
        key.text_ = asciiKey(text);
        return key;
    }
    // Composed after lower-casing too, so that equal code units mean canonically equivalent characters.
    const icu::UnicodeString lower = unicode::composed(unicode::lowercased(unicode::composed(text)));
    const std::vector<std::int32_t> boundaries = characterBoundaries(lower);
    std::vector<std::int32_t> kept { 0 };
    for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
        if (unicode::isLetterOrNumber(lower.char32At(boundaries[i]))) {
            key.text_.append(lower, boundaries[i], boundaries[i + 1] - boundaries[i]);
            kept.push_back(key.text_.length());
        }
    }
    if (!unicode::isAscii(key.text_)) {
        key.boundaries_ = std::move(kept);
    }
    return key;
}

std::int32_t MatchKey::length() const
{
    return isAscii() ? text_.length() : std::int32_t(boundaries_.size()) - 1;
}

std::int32_t MatchKey::start(std::int32_t i) const
{
    return isAscii() ? i : boundaries_[std::size_t(i)];
}

std::int32_t MatchKey::characterLength(std::int32_t i) const
{
    return isAscii() ? 1 : boundaries_[std::size_t(i) + 1] - boundaries_[std::size_t(i)];
}

bool MatchKey::sameCharacter(std::int32_t i, const MatchKey& other, std::int32_t j) const
{
    if (isAscii() && other.isAscii()) {
        return text_[i] == other.text_[j];
    }
    const std::int32_t length = characterLength(i);
    if (length != other.characterLength(j)) {
        return false;
    }
    return text_.compare(start(i), length, other.text_, other.start(j), length) == 0;
}

icu::UnicodeString MatchKey::nonAsciiCodePoints() const
{
    icu::UnicodeString result;
    if (isAscii()) {
        return result;
    }
    for (std::int32_t i = 0; i < text_.length(); i = text_.moveIndex32(i, 1)) {
        const UChar32 c = text_.char32At(i);
        if (c > 127) {
            result.append(c);
        }
    }
    return result;
}

} // namespace wordmere
