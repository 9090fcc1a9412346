#include "Dictation/BindingFallbackNotice.h"

#include "Dictation/DisplayKeyName.h"
#include "Foundation/Strings.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace tessary {

std::string bindingFallbackNotice(std::string_view role, std::string_view name, std::string_view fallback)
{
    const auto subject = trimmed(name);
    std::string notice = subject.empty() ? "That key" : "\u201c" + subject + "\u201d";
    auto lowerRole = icu::UnicodeString::fromUTF8(icu::StringPiece(role.data(), int32_t(role.size())));
    lowerRole.toLower(icu::Locale::getRoot());
    notice += " isn't a key Tessary can bind on this keyboard layout \u2014 ";
    lowerRole.toUTF8String(notice);
    notice += " reset to " + displayKeyName(fallback) + ".";
    return notice;
}

} // namespace tessary
