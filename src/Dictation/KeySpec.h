#pragma once

#include "Platform/Hotkeys/CharacterMap.h"
#include "Platform/Hotkeys/KeyStroke.h"
#include "Platform/Hotkeys/ModifierFlags.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// A key binding: a set of modifier flags, held while every flag is down, or one key's virtual key code,
// pressed by its key-down and released by its key-up.
class KeySpec {
public:
    enum class Kind { modifier, character };

    static KeySpec modifier(platform::ModifierFlags flags) { return KeySpec(Kind::modifier, flags, 0); }
    static KeySpec character(std::uint16_t code) { return KeySpec(Kind::character, {}, code); }

    Kind kind() const { return kind_; }
    bool isModifier() const { return kind_ == Kind::modifier; }
    bool isCharacter() const { return kind_ == Kind::character; }
    // The flags of a modifier binding; empty for a character binding.
    platform::ModifierFlags flags() const { return flags_; }
    // The key code of a character binding; 0 for a modifier binding.
    std::uint16_t code() const { return code_; }

    // The binding a stored key name stands for, or none when the name cannot be bound: a modifier name, a
    // chord of two or more different modifiers joined by "+", a named key ("space", "f13", "↑", ...), or one
    // character looked up in `layout`, else in the cached map of the current layout.
    static std::optional<KeySpec> parse(
        std::string_view name, const platform::CharacterMap* layout = nullptr);
    // The single flag of a lower-case modifier name ("fn", "alt", "caps lock", ...).
    static std::optional<platform::ModifierFlags> modifierFlag(std::string_view name);
    // The chord name of a flag set, in the order fn, ctrl, opt, cmd, shift, caps ("ctrl+opt").
    static std::string canonicalName(platform::ModifierFlags flags);

    // The events that press and release this binding, for a source that learns of the binding's press and
    // release only (a desktop's global shortcut): all its flags held then none, or its key down then up.
    platform::KeyStroke stroke() const;

    bool operator==(const KeySpec&) const = default;

private:
    KeySpec(Kind kind, platform::ModifierFlags flags, std::uint16_t code)
        : kind_(kind)
        , flags_(flags)
        , code_(code)
    {
    }

    Kind kind_;
    platform::ModifierFlags flags_;
    std::uint16_t code_;
};

} // namespace tessary
