#include "Foundation/Async.h"

#include <boost/asio/cancellation_state.hpp>
#include <boost/asio/this_coro.hpp>

namespace tessary {

Async<bool> isCancelled()
{
    auto state = co_await boost::asio::this_coro::cancellation_state;
    co_return state.cancelled() != boost::asio::cancellation_type::none;
}

Async<void> checkCancellation()
{
    auto state = co_await boost::asio::this_coro::cancellation_state;
    if (state.cancelled() != boost::asio::cancellation_type::none) {
        throw CancellationError();
    }
}

Async<CancellationCheck> cancellationCheck()
{
    auto state = co_await boost::asio::this_coro::cancellation_state;
    co_return [state]() { return state.cancelled() != boost::asio::cancellation_type::none; };
}

} // namespace tessary
