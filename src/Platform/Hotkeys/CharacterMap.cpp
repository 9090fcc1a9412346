#include "Platform/Hotkeys/CharacterMap.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

namespace tessary::platform {
namespace {

// The lower-case form of the one character a key types, or none when the key does not count.
std::optional<char32_t> mappedCharacter(const std::u16string& units)
{
    if (units.size() != 1 || U16_IS_SURROGATE(units.front()))
        return std::nullopt;
    const UChar32 character = units.front();
    if (u_iscntrl(character) || u_isUWhiteSpace(character))
        return std::nullopt;
    icu::UnicodeString lowered(character);
    lowered.toLower(icu::Locale::getRoot());
    if (lowered.countChar32() != 1)
        return std::nullopt;
    return static_cast<char32_t>(lowered.char32At(0));
}

} // namespace

std::optional<CharacterMap> characterMapOf(const KeyTranslator& translate)
{
    CharacterMap map;
    for (std::uint16_t keyCode = 0; keyCode < 128; ++keyCode) {
        const auto units = translate(keyCode);
        if (!units)
            continue;
        if (const auto character = mappedCharacter(*units))
            map.emplace(*character, keyCode);
    }
    if (map.empty())
        return std::nullopt;
    return map;
}

} // namespace tessary::platform
