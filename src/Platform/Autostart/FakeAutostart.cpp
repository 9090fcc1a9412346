#include "Platform/Autostart/FakeAutostart.h"

#include "Platform/Autostart/AutostartError.h"

namespace tessary::platform {

LoginItemState FakeAutostart::status()
{
    ++statusReads;
    return state;
}

void FakeAutostart::registerApplication()
{
    ++registerCalls;
    if (failure) {
        throw AutostartError(*failure);
    }
    state = stateAfterRegister;
}

void FakeAutostart::unregisterApplication()
{
    ++unregisterCalls;
    if (failure) {
        throw AutostartError(*failure);
    }
    state = LoginItemState::notRegistered;
}

} // namespace tessary::platform
