#include "Insertion/BoundarySpacing.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>

namespace tessary {

namespace {

constexpr std::array<char16_t, 8> openers { u'(', u'[', u'{', u'/', u'"', u'\'', u'\u2018', u'\u201C' };
constexpr std::array<char16_t, 14> closers { u')', u']', u'}', u',', u'.', u':', u';', u'!', u'?', u'/', u'"',
    u'\'', u'\u2019', u'\u201D' };

// Half of a surrogate pair is never white space.
bool isWhiteSpace(char16_t unit)
{
    return !U16_IS_SURROGATE(unit) && u_isUWhiteSpace(unit);
}

template <std::size_t Size> bool isOneOf(const std::array<char16_t, Size>& units, char16_t unit)
{
    return std::find(units.begin(), units.end(), unit) != units.end();
}

icu::UnicodeString utf16Of(const std::string& text)
{
    return icu::UnicodeString::fromUTF8(text);
}

} // namespace

bool BoundarySpacing::needsSpace(char16_t after, char16_t before)
{
    return !isWhiteSpace(after) && !isWhiteSpace(before) && !isOneOf(openers, after)
        && !isOneOf(closers, before);
}

std::string BoundarySpacing::boundaryAdjustedText(const std::string& text, const std::string& previous,
    std::int64_t selectionLocation, std::int64_t selectionLength)
{
    const icu::UnicodeString field = utf16Of(previous);
    if (text.empty() || selectionLocation < 0 || selectionLength != 0 || field.length() < selectionLocation) {
        return text;
    }
    const auto caret = static_cast<std::int32_t>(selectionLocation);
    icu::UnicodeString adjusted = utf16Of(text);
    if (caret > 0 && needsSpace(field.charAt(caret - 1), adjusted.charAt(0))) {
        adjusted.insert(0, u' ');
    }
    if (caret < field.length() && needsSpace(adjusted.charAt(adjusted.length() - 1), field.charAt(caret))) {
        adjusted.append(u' ');
    }
    std::string result;
    adjusted.toUTF8String(result);
    return result;
}

} // namespace tessary
