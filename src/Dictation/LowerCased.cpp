#include "Dictation/LowerCased.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace tessary {

std::string lowerCased(std::string_view text)
{
    auto unicode
        = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toLower(icu::Locale::getRoot());
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

} // namespace tessary
