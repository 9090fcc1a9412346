#include "WordmereEngine/Cleanup/RegexTemplate.h"

#include <cstdint>
#include <optional>

namespace wordmere {

namespace {

std::optional<std::int32_t> digitValue(const icu::UnicodeString& text, std::int32_t index)
{
    if (index >= text.length()) {
        return std::nullopt;
    }
    const char16_t c = text.charAt(index);
    return c >= u'0' && c <= u'9' ? std::optional<std::int32_t>(c - u'0') : std::nullopt;
}

// The group of a "$n" reference starting at the digit at `index`; advances `index` past the digits taken.
std::int32_t bareGroupNumber(const icu::UnicodeString& text, std::int32_t& index, std::int32_t groupCount)
{
    std::int32_t number = *digitValue(text, index++);
    while (const std::optional<std::int32_t> digit = digitValue(text, index)) {
        const std::int32_t longer = number * 10 + *digit;
        if (longer > groupCount) {
            break;
        }
        number = longer;
        ++index;
    }
    return number;
}

// The group of a "${n}" reference whose "{" is at `index`, advancing `index` past "}"; nothing when the
// braces do not hold a number.
std::optional<std::int32_t> bracedGroupNumber(
    const icu::UnicodeString& text, std::int32_t& index, std::int32_t groupCount)
{
    std::int32_t cursor = index + 1;
    std::int32_t number = 0;
    while (const std::optional<std::int32_t> digit = digitValue(text, cursor)) {
        // Any number above the group count names no group; stop growing it there.
        number = number > groupCount ? number : number * 10 + *digit;
        ++cursor;
    }
    if (cursor == index + 1 || cursor >= text.length() || text.charAt(cursor) != u'}') {
        return std::nullopt;
    }
    index = cursor + 1;
    return number;
}

} // namespace

icu::UnicodeString expandTemplate(const RegexMatch& match, const icu::UnicodeString& replacementTemplate)
{
    const icu::UnicodeString& text = replacementTemplate;
    icu::UnicodeString result;
    std::int32_t index = 0;
    while (index < text.length()) {
        const char16_t c = text.charAt(index);
        if (c == u'\\' && index + 1 < text.length()) {
            result.append(text.charAt(index + 1));
            index += 2;
        } else if (c == u'$' && digitValue(text, index + 1)) {
            ++index;
            result.append(match.group(bareGroupNumber(text, index, match.groupCount())));
        } else if (c == u'$' && index + 1 < text.length() && text.charAt(index + 1) == u'{') {
            ++index;
            if (const std::optional<std::int32_t> group
                = bracedGroupNumber(text, index, match.groupCount())) {
                result.append(match.group(*group));
            } else {
                result.append(u'$');
            }
        } else {
            result.append(c);
            ++index;
        }
    }
    return result;
}

} // namespace wordmere
