#include "Dictation/KeyCodes.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace tessary {
namespace {

std::optional<char32_t> lowerCased(char32_t character)
{
    icu::UnicodeString text(static_cast<UChar32>(character));
    text.toLower(icu::Locale::getRoot());
    if (text.countChar32() != 1)
        return std::nullopt;
    return static_cast<char32_t>(text.char32At(0));
}

} // namespace

const std::map<char32_t, std::uint16_t> KeyCodes::ansiLetters = {
    { U'a', 0 },
    { U's', 1 },
    { U'd', 2 },
    { U'f', 3 },
    { U'h', 4 },
    { U'g', 5 },
    { U'z', 6 },
    { U'x', 7 },
    { U'c', 8 },
    { U'v', 9 },
    { U'b', 11 },
    { U'q', 12 },
    { U'w', 13 },
    { U'e', 14 },
    { U'r', 15 },
    { U'y', 16 },
    { U't', 17 },
    { U'1', 18 },
    { U'2', 19 },
    { U'3', 20 },
    { U'4', 21 },
    { U'6', 22 },
    { U'5', 23 },
    { U'9', 25 },
    { U'7', 26 },
    { U'8', 28 },
    { U'0', 29 },
    { U'o', 31 },
    { U'u', 32 },
    { U'i', 34 },
    { U'p', 35 },
    { U'l', 37 },
    { U'j', 38 },
    { U'k', 40 },
    { U'n', 45 },
    { U'm', 46 },
};

const std::map<std::string, std::uint16_t> KeyCodes::functionKeys = {
    { "f1", 122 },
    { "f2", 120 },
    { "f3", 99 },
    { "f4", 118 },
    { "f5", 96 },
    { "f6", 97 },
    { "f7", 98 },
    { "f8", 100 },
    { "f9", 101 },
    { "f10", 109 },
    { "f11", 103 },
    { "f12", 111 },
    { "f13", 105 },
    { "f14", 107 },
    { "f15", 113 },
};

std::optional<std::uint16_t> KeyCodes::code(char32_t character, const platform::CharacterMap* layout)
{
    const auto lowered = lowerCased(character);
    if (!lowered)
        return std::nullopt;
    if (layout && !layout->empty()) {
        if (const auto key = layout->find(*lowered); key != layout->end())
            return key->second;
    }
    if (const auto key = ansiLetters.find(*lowered); key != ansiLetters.end())
        return key->second;
    return std::nullopt;
}

} // namespace tessary
