#include "Dictation/KeySpec.h"

#include "Dictation/KeyCodes.h"
#include "Dictation/KeyboardLayout.h"
#include "Dictation/LowerCased.h"
#include "Foundation/Strings.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <array>
#include <bit>
#include <map>
#include <utility>

namespace tessary {
namespace {

using platform::ModifierFlags;

// Trims spaces and tabs only, as in the pieces of a chord.
std::string_view trimmedPiece(std::string_view piece)
{
    const auto first = piece.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = piece.find_last_not_of(" \t");
    return piece.substr(first, last - first + 1);
}

std::optional<KeySpec> parseChord(std::string_view name)
{
    ModifierFlags flags;
    int pieces = 0;
    for (std::size_t start = 0;; ++pieces) {
        const auto plus = name.find('+', start);
        const auto piece
            = trimmedPiece(name.substr(start, plus == std::string_view::npos ? plus : plus - start));
        const auto flag = KeySpec::modifierFlag(piece);
        if (!flag)
            return std::nullopt;
        flags |= *flag;
        if (plus == std::string_view::npos)
            break;
        start = plus + 1;
    }
    if (std::popcount(flags.bits()) < 2)
        return std::nullopt;
    return KeySpec::modifier(flags);
}

const std::map<std::string, std::uint16_t, std::less<>>& namedKeys()
{
    static const auto keys = [] {
        std::map<std::string, std::uint16_t, std::less<>> table = {
            { "space", KeyCodes::space },
            { "spacebar", KeyCodes::space },
            { "esc", KeyCodes::escape },
            { "escape", KeyCodes::escape },
            { "return", KeyCodes::returnKey },
            { "enter", KeyCodes::returnKey },
            { "tab", KeyCodes::tab },
            { "delete", KeyCodes::deleteKey },
            { "backspace", KeyCodes::deleteKey },
            { "←", KeyCodes::leftArrow },
            { "left", KeyCodes::leftArrow },
            { "→", KeyCodes::rightArrow },
            { "right", KeyCodes::rightArrow },
            { "↓", KeyCodes::downArrow },
            { "down", KeyCodes::downArrow },
            { "↑", KeyCodes::upArrow },
            { "up", KeyCodes::upArrow },
        };
        table.insert(KeyCodes::functionKeys.begin(), KeyCodes::functionKeys.end());
        return table;
    }();
    return keys;
}

// The one character of a name (compared in composed form, so "e" with a combining accent is "é").
std::optional<char32_t> singleCharacter(std::string_view name)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return std::nullopt;
    const auto text = nfc->normalize(
        icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), int32_t(name.size()))), status);
    if (U_FAILURE(status) || text.countChar32() != 1)
        return std::nullopt;
    return static_cast<char32_t>(text.char32At(0));
}

std::optional<KeySpec> parseCharacter(std::string_view name, const platform::CharacterMap* layout)
{
    const auto character = singleCharacter(name);
    if (!character)
        return std::nullopt;
    std::optional<std::uint16_t> code;
    if (layout) {
        code = KeyCodes::code(*character, layout);
    } else {
        const auto cached = KeyboardLayout::cachedCharacterMap();
        code = KeyCodes::code(*character, cached ? &*cached : nullptr);
    }
    if (!code)
        return std::nullopt;
    return KeySpec::character(*code);
}

} // namespace

std::optional<KeySpec> KeySpec::parse(std::string_view name, const platform::CharacterMap* layout)
{
    const auto lowered = lowerCased(trimmed(name));
    if (lowered.empty())
        return std::nullopt;
    if (lowered.find('+') != std::string::npos)
        return parseChord(lowered);
    if (const auto flag = modifierFlag(lowered))
        return modifier(*flag);
    if (const auto key = namedKeys().find(lowered); key != namedKeys().end())
        return character(key->second);
    return parseCharacter(lowered, layout);
}

std::optional<ModifierFlags> KeySpec::modifierFlag(std::string_view name)
{
    static const std::map<std::string, ModifierFlags, std::less<>> flags = {
        { "fn", ModifierFlags::function },
        { "globe", ModifierFlags::function },
        { "function", ModifierFlags::function },
        { "opt", ModifierFlags::option },
        { "option", ModifierFlags::option },
        { "alt", ModifierFlags::option },
        { "ctrl", ModifierFlags::control },
        { "control", ModifierFlags::control },
        { "cmd", ModifierFlags::command },
        { "command", ModifierFlags::command },
        { "shift", ModifierFlags::shift },
        { "caps", ModifierFlags::capsLock },
        { "capslock", ModifierFlags::capsLock },
        { "caps lock", ModifierFlags::capsLock },
    };
    if (const auto flag = flags.find(name); flag != flags.end())
        return flag->second;
    return std::nullopt;
}

std::string KeySpec::canonicalName(ModifierFlags flags)
{
    static const std::array<std::pair<ModifierFlags, const char*>, 6> order = { {
        { ModifierFlags::function, "fn" },
        { ModifierFlags::control, "ctrl" },
        { ModifierFlags::option, "opt" },
        { ModifierFlags::command, "cmd" },
        { ModifierFlags::shift, "shift" },
        { ModifierFlags::capsLock, "caps" },
    } };
    std::string name;
    for (const auto& [flag, piece] : order) {
        if (!flags.contains(flag))
            continue;
        if (!name.empty())
            name += '+';
        name += piece;
    }
    return name;
}

platform::KeyStroke KeySpec::stroke() const
{
    using Kind = platform::KeyEvent::Kind;
    if (isModifier())
        return { { Kind::flagsChanged, 0, flags_ }, { Kind::flagsChanged, 0, {} } };
    return { { Kind::keyDown, code_, {} }, { Kind::keyUp, code_, {} } };
}

} // namespace tessary
