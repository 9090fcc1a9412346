#include "Polish/EngineLock.h"

#include "Foundation/Completion.h"

#include <boost/asio/async_result.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <utility>

namespace tessary {

Async<void> EngineLock::acquire()
{
    if (!busy_) {
        busy_ = true;
        ++grants_;
        co_return;
    }
    // The handler's cancellation slot is left alone: a cancelled waiter stays in the queue.
    auto initiation = [this](auto handler) { waiters_.emplace_back(std::move(handler)); };
    co_await boost::asio::async_initiate<const boost::asio::use_awaitable_t<>, void()>(
        std::move(initiation), boost::asio::use_awaitable);
}

void EngineLock::release()
{
    if (waiters_.empty()) {
        busy_ = false;
        return;
    }
    auto next = std::move(waiters_.front());
    waiters_.pop_front();
    ++grants_;
    detail::complete(std::move(next));
}

} // namespace tessary
