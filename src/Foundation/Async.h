#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/asio/cancellation_state.hpp>
#include <boost/asio/this_coro.hpp>

#include <functional>
#include <stdexcept>

namespace tessary {

// Every operation that waits returns Async<T>.
template <typename T = void> using Async = boost::asio::awaitable<T>;

// Thrown when a task was cancelled. Passes through every layer unchanged and is never shown to the user.
class CancellationError : public std::runtime_error {
public:
    CancellationError()
        : std::runtime_error("cancelled")
    {
    }
};

// A synchronous cancellation check for code that cannot await (the engine's passes, tight loops).
// It reads the cancellation state of the task that created it and must be used inside that task.
using CancellationCheck = std::function<bool()>;

// True when the running task has been asked to stop.
inline Async<bool> isCancelled()
{
    auto state = co_await boost::asio::this_coro::cancellation_state;
    co_return state.cancelled() != boost::asio::cancellation_type::none;
}

// Throws CancellationError when the running task has been asked to stop.
inline Async<void> checkCancellation()
{
    auto state = co_await boost::asio::this_coro::cancellation_state;
    if (state.cancelled() != boost::asio::cancellation_type::none) {
        throw CancellationError();
    }
}

// A check that can be handed to synchronous code running inside the current task.
inline Async<CancellationCheck> cancellationCheck()
{
    auto state = co_await boost::asio::this_coro::cancellation_state;
    co_return [state]() { return state.cancelled() != boost::asio::cancellation_type::none; };
}

} // namespace tessary
