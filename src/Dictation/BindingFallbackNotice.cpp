#include "Dictation/BindingFallbackNotice.h"

#include "Dictation/DisplayKeyName.h"
#include "Dictation/LowerCased.h"
#include "Foundation/Strings.h"

namespace tessary {

std::string bindingFallbackNotice(std::string_view role, std::string_view name, std::string_view fallback)
{
    const auto subject = trimmed(name);
    std::string notice = subject.empty() ? "That key" : "\u201c" + subject + "\u201d";
    notice += " isn't a key Tessary can bind on this keyboard layout \u2014 " + lowerCased(role)
        + " reset to " + displayKeyName(fallback) + ".";
    return notice;
}

} // namespace tessary
