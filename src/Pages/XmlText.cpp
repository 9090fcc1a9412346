#include "Pages/XmlText.h"

#include <unicode/unistr.h>

namespace tessary::XmlText {

namespace {

bool allowed(UChar32 c)
{
    if (c < 0x20) {
        return c == 0x09 || c == 0x0A || c == 0x0D;
    }
    return c != 0xFFFE && c != 0xFFFF;
}

} // namespace

std::string escaped(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            result += "&amp;";
            break;
        case '<':
            result += "&lt;";
            break;
        case '>':
            result += "&gt;";
            break;
        case '"':
            result += "&quot;";
            break;
        default:
            result += c;
        }
    }
    return result;
}

std::string sanitized(std::string_view text)
{
    // ICU's conversion replaces every ill-formed sequence (stray bytes, overlong forms, encoded surrogates)
    // by U+FFFD, so the result holds only scalar values.
    auto decoded = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), std::int32_t(text.size())));
    icu::UnicodeString kept;
    for (std::int32_t index = 0; index < decoded.length(); index = decoded.moveIndex32(index, 1)) {
        auto c = decoded.char32At(index);
        if (allowed(c)) {
            kept.append(c);
        }
    }
    std::string result;
    kept.toUTF8String(result);
    return result;
}

} // namespace tessary::XmlText
