#include "Dictation/KeyRoleClash.h"

#include "Dictation/KeySpec.h"

namespace tessary {

std::optional<std::string> KeyRoleClash::lockRejection(
    std::string_view lockCandidate, std::string_view pushToTalk, const platform::CharacterMap* layout)
{
    if (sameKey(lockCandidate, pushToTalk, layout))
        return std::string(pushToTalkTakenText);
    return std::nullopt;
}

std::optional<std::string> KeyRoleClash::pushToTalkRejection(
    std::string_view pushToTalkCandidate, std::string_view lockKey, const platform::CharacterMap* layout)
{
    if (sameKey(pushToTalkCandidate, lockKey, layout))
        return std::string(lockTakenText);
    return std::nullopt;
}

bool KeyRoleClash::sameKey(
    std::string_view first, std::string_view second, const platform::CharacterMap* layout)
{
    const auto one = KeySpec::parse(first, layout);
    const auto other = KeySpec::parse(second, layout);
    return one && other && one->isCharacter() && other->isCharacter() && one->code() == other->code();
}

} // namespace tessary
