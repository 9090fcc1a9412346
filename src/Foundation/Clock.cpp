#include "Foundation/Clock.h"

#include "Foundation/Runtime.h"

#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <memory>

namespace tessary {

Async<void> Clock::sleepFor(Duration duration)
{
    return sleepUntil(now() + duration);
}

Async<void> Clock::sleepUntil(TimePoint deadline)
{
    auto state = co_await boost::asio::this_coro::cancellation_state;
    if (state.cancelled() != boost::asio::cancellation_type::none) {
        throw CancellationError();
    }
    boost::system::error_code error;
    auto token = boost::asio::redirect_error(boost::asio::use_awaitable, error);
    co_await boost::asio::async_initiate<decltype(token), void(boost::system::error_code)>(
        [this, deadline](auto handler) { startWait(deadline, WaitHandler(std::move(handler))); }, token);
    if (error) {
        throw CancellationError();
    }
}

SteadyClock& SteadyClock::shared()
{
    static SteadyClock clock;
    return clock;
}

void SteadyClock::startWait(TimePoint deadline, WaitHandler handler)
{
    // Every operation on the timer runs on the timer thread, so cancellation and expiry never race.
    auto& context = Runtime::shared().timerContext();
    auto timer = std::make_shared<boost::asio::steady_timer>(context, deadline);
    auto slot = boost::asio::get_associated_cancellation_slot(handler);
    if (slot.is_connected()) {
        slot.assign([timer, &context](boost::asio::cancellation_type) {
            boost::asio::post(context, [timer] { timer->cancel(); });
        });
    }
    auto executor = boost::asio::get_associated_executor(handler, Runtime::shared().poolExecutor());
    boost::asio::post(context, [timer, executor, handler = std::move(handler)]() mutable {
        timer->async_wait(boost::asio::bind_executor(
            executor, [timer, handler = std::move(handler)](boost::system::error_code error) mutable {
                std::move(handler)(error);
            }));
    });
}

} // namespace tessary
