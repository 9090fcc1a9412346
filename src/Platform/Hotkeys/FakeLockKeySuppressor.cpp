#include "Platform/Hotkeys/FakeLockKeySuppressor.h"

#include <utility>

namespace tessary::platform {

bool FakeLockKeySuppressor::install(
    std::uint16_t keyCode, ModifierFlags heldWith, Decide decide, Disabled onDisabled)
{
    heldModifiers_ = heldWith;
    if (creationFails)
        return false;
    installed_ = true;
    enabled_ = enablesOnInstall;
    keyCode_ = keyCode;
    decide_ = std::move(decide);
    onDisabled_ = std::move(onDisabled);
    ++installCount_;
    return true;
}

bool FakeLockKeySuppressor::enable()
{
    if (installed_ && enableSucceeds)
        enabled_ = true;
    return isEnabled();
}

void FakeLockKeySuppressor::remove()
{
    if (!installed_)
        return;
    installed_ = false;
    enabled_ = false;
    decide_ = nullptr;
    onDisabled_ = nullptr;
    ++removeCount_;
}

std::optional<std::uint16_t> FakeLockKeySuppressor::keyCode() const
{
    if (!installed_)
        return std::nullopt;
    return keyCode_;
}

LockKeySuppressor::Decision FakeLockKeySuppressor::offer(const KeyEvent& event)
{
    if (!isEnabled() || event.kind == KeyEvent::Kind::flagsChanged || event.keyCode != keyCode_)
        return Decision::pass;
    auto decide = decide_;
    return decide(event);
}

void FakeLockKeySuppressor::disable()
{
    if (!isEnabled())
        return;
    enabled_ = false;
    auto onDisabled = onDisabled_;
    onDisabled();
}

} // namespace tessary::platform
