#pragma once

#include "Foundation/Async.h"
#include "Foundation/SerialExecutor.h"
#include "Platform/Autostart/Autostart.h"
#include "Platform/Autostart/LoginItemState.h"

#include <memory>

namespace tessary {

// Changes the login-item registration. Reads and changes run one at a time on the worker's serial
// context, so a read never interleaves with a registration in progress.
class LoginItemWorker {
public:
    explicit LoginItemWorker(std::shared_ptr<platform::Autostart> autostart);

    // Registers (true) or unregisters (false) unless already in that state and returns the state read
    // afterwards; throws the registration's AutostartError.
    Async<platform::LoginItemState> set(bool enabled);
    Async<platform::LoginItemState> state();

private:
    std::shared_ptr<platform::Autostart> autostart_;
    SerialExecutor executor_ { "login-item" };
};

} // namespace tessary
