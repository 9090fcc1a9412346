#include "Shell/LoginItemWorker.h"

#include "Foundation/Task.h"

namespace tessary {

using platform::LoginItemState;

LoginItemWorker::LoginItemWorker(std::shared_ptr<platform::Autostart> autostart)
    : autostart_(std::move(autostart))
{
}

Async<LoginItemState> LoginItemWorker::set(bool enabled)
{
    co_return co_await enter(executor_, [this, enabled] {
        auto current = autostart_->status();
        if (enabled && current != LoginItemState::enabled) {
            autostart_->registerApplication();
        } else if (!enabled && current != LoginItemState::notRegistered) {
            autostart_->unregisterApplication();
        }
        return autostart_->status();
    });
}

Async<LoginItemState> LoginItemWorker::state()
{
    co_return co_await enter(executor_, [this] { return autostart_->status(); });
}

} // namespace tessary
