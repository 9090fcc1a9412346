#pragma once

#include "Platform/Hotkeys/LockKeySuppressor.h"

#include <optional>

namespace tessary::platform {

// A suppressor whose outcomes tests choose and whose key events they feed by hand.
class FakeLockKeySuppressor final : public LockKeySuppressor {
public:
    // What install() and enable() do.
    bool creationFails = false;
    bool enablesOnInstall = true;
    bool enableSucceeds = true;

    bool install(std::uint16_t keyCode, ModifierFlags heldWith, Decide decide, Disabled onDisabled) override;
    bool isInstalled() const override { return installed_; }
    bool isEnabled() const override { return installed_ && enabled_; }
    bool enable() override;
    void remove() override;

    // The key code of the installed suppression.
    std::optional<std::uint16_t> keyCode() const;
    // The modifiers the last install named as held with the key.
    ModifierFlags heldModifiers() const { return heldModifiers_; }
    int installCount() const { return installCount_; }
    int removeCount() const { return removeCount_; }

    // Offers a key event as the desktop would: the installed, enabled suppression of that key decides; any
    // other event passes.
    Decision offer(const KeyEvent& event);
    // The desktop takes the suppression away and says so.
    void disable();

private:
    bool installed_ = false;
    bool enabled_ = false;
    std::uint16_t keyCode_ = 0;
    ModifierFlags heldModifiers_;
    Decide decide_;
    Disabled onDisabled_;
    int installCount_ = 0;
    int removeCount_ = 0;
};

} // namespace tessary::platform
