#include "Dictation/DisplayKeyName.h"

#include "Dictation/KeySpec.h"
#include "Dictation/LowerCased.h"
#include "Foundation/Strings.h"

namespace tessary {
namespace {

using platform::ModifierFlags;

const char* modifierLabel(ModifierFlags flag)
{
    if (flag == ModifierFlags::function)
        return "Right Ctrl";
    if (flag == ModifierFlags::control)
        return "Ctrl";
    if (flag == ModifierFlags::option)
        return "Alt";
    if (flag == ModifierFlags::command)
        return "Super";
    if (flag == ModifierFlags::shift)
        return "Shift";
    return "Caps Lock";
}

std::string pieceLabel(std::string_view piece)
{
    const auto name = trimmed(piece);
    if (const auto flag = KeySpec::modifierFlag(lowerCased(name)))
        return modifierLabel(*flag);
    return name;
}

} // namespace

std::string displayKeyName(std::string_view name)
{
    if (name.find('+') == std::string_view::npos) {
        if (const auto flag = KeySpec::modifierFlag(lowerCased(trimmed(name))))
            return modifierLabel(*flag);
        return std::string(name);
    }
    std::string shown;
    for (std::size_t start = 0;;) {
        const auto plus = name.find('+', start);
        shown += pieceLabel(name.substr(start, plus == std::string_view::npos ? plus : plus - start));
        if (plus == std::string_view::npos)
            return shown;
        shown += '+';
        start = plus + 1;
    }
}

} // namespace tessary
