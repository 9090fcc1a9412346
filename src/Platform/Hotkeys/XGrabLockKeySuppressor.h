#pragma once

#include "Foundation/Logger.h"
#include "Platform/Hotkeys/LockKeySuppressor.h"
#include "Platform/Hotkeys/ModifierFlags.h"
#include "Platform/Hotkeys/SocketWatch.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessary::platform {

class XcbConnection;

// Holds the lock key back with a passive grab on the root window in synchronous keyboard mode, over a
// connection of its own read on the main thread. Each grabbed press freezes the keyboard until the decide
// callback answers: a swallowed press thaws it for us alone (its repeats and release then reach only us), a
// passed one is replayed to the focused window. The grab takes the key with any modifiers; where the
// desktop holds a shortcut of the key and refuses that, one grab is made for each combination of the
// modifiers held with the key (those of the dictation key) with Caps Lock and Num Lock.
class XGrabLockKeySuppressor final : public LockKeySuppressor {
public:
    // The display to grab on (empty: $DISPLAY).
    explicit XGrabLockKeySuppressor(std::string displayName = {});
    ~XGrabLockKeySuppressor() override;

    bool install(std::uint16_t keyCode, ModifierFlags heldWith, Decide decide, Disabled onDisabled) override;
    bool isInstalled() const override { return installed_; }
    bool isEnabled() const override { return installed_ && enabled_; }
    bool enable() override;
    void remove() override;

    // The modifier masks the grab holds now; empty when nothing is grabbed.
    const std::vector<std::uint16_t>& grabbedModifierMasks() const { return grabbedMasks_; }

private:
    bool grab();
    bool grabWith(std::uint16_t modifiers);
    void ungrab();
    // A grabbed press not yet read holds the keyboard frozen; closing the connection on it would lose it.
    void replayUnansweredPresses();
    void readEvents();
    void lose(const char* reason);

    std::string displayName_;
    Logger log_ { "wordmere", "dictation" };
    ModifierFlags heldModifiers_;
    std::unique_ptr<XcbConnection> connection_;
    std::unique_ptr<SocketWatch> notifier_;
    std::uint32_t x11KeyCode_ = 0;
    std::uint16_t keyCode_ = 0;
    std::vector<std::uint16_t> grabbedMasks_;
    Decide decide_;
    Disabled onDisabled_;
    bool installed_ = false;
    bool enabled_ = false;
};

} // namespace tessary::platform
