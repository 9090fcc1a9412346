#pragma once

#include "Platform/Autostart/Autostart.h"

#include <optional>
#include <string>

namespace tessary::platform {

// An in-memory registration. A registration ends in `stateAfterRegister` (enabled unless a test asks for
// requiresApproval); a set failure is thrown by the next change.
class FakeAutostart final : public Autostart {
public:
    LoginItemState status() override;
    void registerApplication() override;
    void unregisterApplication() override;

    LoginItemState state = LoginItemState::notRegistered;
    LoginItemState stateAfterRegister = LoginItemState::enabled;
    std::optional<std::string> failure;
    int registerCalls = 0;
    int unregisterCalls = 0;
    int statusReads = 0;
};

} // namespace tessary::platform
