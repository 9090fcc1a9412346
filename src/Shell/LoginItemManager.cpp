#include "Shell/LoginItemManager.h"

#include "Platform/Autostart/XdgAutostart.h"

namespace tessary {

LoginItemManager::LoginItemManager(std::shared_ptr<platform::Autostart> autostart)
    : worker_(std::move(autostart))
{
}

LoginItemManager& LoginItemManager::shared()
{
    static LoginItemManager manager(
        std::make_shared<platform::XdgAutostart>(platform::XdgAutostart::standard()));
    return manager;
}

Async<platform::LoginItemState> LoginItemManager::stateAsync()
{
    co_return co_await worker_.state();
}

Async<bool> LoginItemManager::statusAsync()
{
    co_return co_await worker_.state() == platform::LoginItemState::enabled;
}

} // namespace tessary
