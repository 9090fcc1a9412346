#include "Delivery/ScopeGate.h"

#include "Foundation/Completion.h"

#include <boost/asio/async_result.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <optional>

namespace tessary {

Async<void> ScopeGate::acquire(std::string scope)
{
    auto initiate = [this, scope](auto handler) {
        std::unique_lock lock(mutex_);
        if (busy_.insert(scope).second) {
            lock.unlock();
            detail::complete(Waiter(std::move(handler)));
            return;
        }
        waiters_[scope].emplace_back(std::move(handler));
    };
    // The handler takes no cancellation: the hold must be taken and released in order.
    co_await boost::asio::async_initiate<const boost::asio::use_awaitable_t<>, void()>(
        std::move(initiate), boost::asio::use_awaitable);
}

void ScopeGate::release(const std::string& scope)
{
    std::optional<Waiter> next;
    {
        std::lock_guard lock(mutex_);
        auto found = waiters_.find(scope);
        if (found == waiters_.end()) {
            busy_.erase(scope);
            return;
        }
        next.emplace(std::move(found->second.front()));
        found->second.pop_front();
        if (found->second.empty()) {
            waiters_.erase(found);
        }
    }
    detail::complete(std::move(*next));
}

ScopeGate& ScopeGate::shared()
{
    static ScopeGate gate;
    return gate;
}

} // namespace tessary
