#include "Insertion/Utf16Text.h"

#include <unicode/unistr.h>

namespace tessary {

namespace {

icu::UnicodeString units(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

bool inside(const icu::UnicodeString& text, std::int64_t location, std::int64_t length)
{
    return location >= 0 && length >= 0 && location + length <= text.length();
}

} // namespace

std::int64_t utf16Length(std::string_view text)
{
    return units(text).length();
}

std::optional<char16_t> utf16UnitAt(std::string_view text, std::int64_t index)
{
    icu::UnicodeString all = units(text);
    if (index < 0 || index >= all.length()) {
        return std::nullopt;
    }
    return all.charAt(static_cast<std::int32_t>(index));
}

std::optional<std::string> utf16Substring(std::string_view text, std::int64_t location, std::int64_t length)
{
    icu::UnicodeString all = units(text);
    if (!inside(all, location, length)) {
        return std::nullopt;
    }
    std::string result;
    all.tempSubString(static_cast<std::int32_t>(location), static_cast<std::int32_t>(length))
        .toUTF8String(result);
    return result;
}

bool utf16ReplacementEquals(std::string_view text, std::int64_t location, std::int64_t length,
    std::string_view replacement, std::string_view expected)
{
    icu::UnicodeString all = units(text);
    if (!inside(all, location, length)) {
        return false;
    }
    all.replace(static_cast<std::int32_t>(location), static_cast<std::int32_t>(length), units(replacement));
    return all == units(expected);
}

} // namespace tessary
