#include "Platform/Hotkeys/FakeKeyboardLayoutSource.h"

#include <utility>

namespace tessary::platform {

std::optional<CharacterMap> FakeKeyboardLayoutSource::currentCharacterMap()
{
    std::lock_guard lock(mutex_);
    ++readCount_;
    return map_;
}

void FakeKeyboardLayoutSource::setChangeHandler(std::function<void()> handler)
{
    handler_ = std::move(handler);
}

void FakeKeyboardLayoutSource::setMap(std::optional<CharacterMap> map)
{
    std::lock_guard lock(mutex_);
    map_ = std::move(map);
}

int FakeKeyboardLayoutSource::readCount() const
{
    std::lock_guard lock(mutex_);
    return readCount_;
}

void FakeKeyboardLayoutSource::announceChange()
{
    if (!handler_)
        return;
    auto handler = handler_;
    handler();
}

} // namespace tessary::platform
