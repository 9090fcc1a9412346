#pragma once

#include "Foundation/Async.h"
#include "Platform/Autostart/Autostart.h"
#include "Platform/Autostart/LoginItemState.h"
#include "Shell/LoginItemWorker.h"

#include <memory>

namespace tessary {

// The "launch at login" registration: reads through the one worker, so they wait for a change in progress.
class LoginItemManager {
public:
    explicit LoginItemManager(std::shared_ptr<platform::Autostart> autostart);

    // Over the user's XDG autostart entry, created on first use.
    static LoginItemManager& shared();

    LoginItemWorker& worker() { return worker_; }
    Async<platform::LoginItemState> stateAsync();
    // True only when the state is enabled.
    Async<bool> statusAsync();

private:
    LoginItemWorker worker_;
};

} // namespace tessary
