#pragma once

#include "Platform/Hotkeys/CharacterMap.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tessary {

// Virtual key codes of the US (ANSI) keyboard, the application's key code space.
class KeyCodes {
public:
    static constexpr std::uint16_t returnKey = 36;
    static constexpr std::uint16_t tab = 48;
    static constexpr std::uint16_t space = 49;
    static constexpr std::uint16_t deleteKey = 51;
    static constexpr std::uint16_t escape = 53;
    static constexpr std::uint16_t rightCommand = 54;
    static constexpr std::uint16_t leftCommand = 55;
    static constexpr std::uint16_t leftOption = 58;
    static constexpr std::uint16_t leftControl = 59;
    static constexpr std::uint16_t rightOption = 61;
    static constexpr std::uint16_t rightControl = 62;
    static constexpr std::uint16_t leftArrow = 123;
    static constexpr std::uint16_t rightArrow = 124;
    static constexpr std::uint16_t downArrow = 125;
    static constexpr std::uint16_t upArrow = 126;

    // a–z and 0–9 to their key codes.
    static const std::map<char32_t, std::uint16_t> ansiLetters;
    // "f1" … "f15" to their key codes.
    static const std::map<std::string, std::uint16_t> functionKeys;

    // The key that types the character (lower-cased): from `layout` when it is given, not empty and holds
    // the character, else from the ANSI table, so digits and Latin letters bind on any layout.
    static std::optional<std::uint16_t> code(char32_t character, const platform::CharacterMap* layout);
};

} // namespace tessary
