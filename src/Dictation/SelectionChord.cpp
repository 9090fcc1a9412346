#include "Dictation/SelectionChord.h"

#include "Dictation/DisplayKeyName.h"
#include "Dictation/KeyCodes.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace tessary {
namespace {

using platform::ModifierFlags;

struct Chord {
    std::vector<std::uint16_t> keyCodes;
    ModifierFlags down;
};

const ModifierFlags watched = ModifierFlags::shift | ModifierFlags::control | ModifierFlags::option
    | ModifierFlags::command | ModifierFlags::function;

std::optional<Chord> chordNamed(std::string_view name)
{
    if (name == "left-opt")
        return Chord { { KeyCodes::leftOption }, ModifierFlags::option };
    if (name == "right-opt")
        return Chord { { KeyCodes::rightOption }, ModifierFlags::option };
    if (name == "ctrl+opt")
        return Chord { { KeyCodes::leftOption, KeyCodes::rightOption, KeyCodes::leftControl,
                           KeyCodes::rightControl },
            ModifierFlags::control | ModifierFlags::option };
    if (name == "cmd+opt")
        return Chord { { KeyCodes::leftOption, KeyCodes::rightOption, KeyCodes::leftCommand,
                           KeyCodes::rightCommand },
            ModifierFlags::option | ModifierFlags::command };
    return std::nullopt;
}

} // namespace

const std::array<std::string_view, 4> SelectionChord::names
    = { "left-opt", "right-opt", "ctrl+opt", "cmd+opt" };

std::string SelectionChord::normalized(std::string_view name)
{
    if (std::find(names.begin(), names.end(), name) != names.end())
        return std::string(name);
    return "left-opt";
}

std::string SelectionChord::displayName(std::string_view name)
{
    const std::string chord = normalized(name);
    if (chord == "left-opt")
        return "Left " + displayKeyName("opt");
    if (chord == "right-opt")
        return "Right " + displayKeyName("opt");
    return displayKeyName(chord);
}

bool SelectionChord::isPress(const platform::KeyEvent& event, std::string_view name)
{
    const auto chord = chordNamed(name);
    if (!chord
        || std::find(chord->keyCodes.begin(), chord->keyCodes.end(), event.keyCode) == chord->keyCodes.end())
        return false;
    const auto held = ModifierFlags(event.flags.bits() & watched.bits());
    return held == chord->down;
}

bool SelectionChord::isReleased(ModifierFlags flags, std::string_view name)
{
    if (name == "ctrl+opt")
        return !flags.contains(ModifierFlags::control | ModifierFlags::option);
    if (name == "cmd+opt")
        return !flags.contains(ModifierFlags::option | ModifierFlags::command);
    return !flags.contains(ModifierFlags::option);
}

bool SelectionChord::yieldsTo(const KeySpec& pushToTalk, std::string_view name)
{
    const auto chord = chordNamed(name);
    return chord && pushToTalk.isModifier() && chord->down.contains(pushToTalk.flags());
}

} // namespace tessary
