#include "Dictation/QuickPolishConflict.h"

#include "Dictation/KeySpec.h"
#include "Dictation/SelectionChord.h"

namespace tessary {

using platform::ModifierFlags;

std::optional<std::string> QuickPolishConflict::rejection(
    std::string_view pushToTalk, bool enabled, std::string_view chord, const platform::CharacterMap* layout)
{
    if (!enabled)
        return std::nullopt;
    const auto binding = KeySpec::parse(pushToTalk, layout);
    if (binding && binding->isCharacter())
        return std::nullopt;
    const ModifierFlags flags = binding ? binding->flags() : ModifierFlags::function;
    if (chordMask(SelectionChord::normalized(chord)).contains(flags))
        return std::string(collisionText);
    return std::nullopt;
}

ModifierFlags QuickPolishConflict::chordMask(std::string_view chord)
{
    if (chord == "left-opt" || chord == "right-opt")
        return ModifierFlags::option;
    if (chord == "ctrl+opt")
        return ModifierFlags::control | ModifierFlags::option;
    if (chord == "cmd+opt")
        return ModifierFlags::command | ModifierFlags::option;
    return {};
}

} // namespace tessary
