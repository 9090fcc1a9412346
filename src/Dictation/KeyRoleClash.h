#pragma once

#include "Platform/Hotkeys/CharacterMap.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// Keeps the push-to-talk key and the lock key on different keys: the hotkey manager ignores a lock key
// that binds the push-to-talk key's own key code, so such a lock would never act.
struct KeyRoleClash {
    static constexpr std::string_view pushToTalkTakenText = "That key is already your push-to-talk key";
    static constexpr std::string_view lockTakenText = "That key is already your lock key";

    // The refusal of a lock key candidate against the current push-to-talk key. `layout` null: the
    // current layout.
    static std::optional<std::string> lockRejection(std::string_view lockCandidate,
        std::string_view pushToTalk, const platform::CharacterMap* layout = nullptr);
    // The refusal of a push-to-talk candidate against the current lock key.
    static std::optional<std::string> pushToTalkRejection(std::string_view pushToTalkCandidate,
        std::string_view lockKey, const platform::CharacterMap* layout = nullptr);
    // Whether both names bind the same key code.
    static bool sameKey(
        std::string_view first, std::string_view second, const platform::CharacterMap* layout);
};

} // namespace tessary
