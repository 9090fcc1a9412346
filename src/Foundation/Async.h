#pragma once

#include <boost/asio/awaitable.hpp>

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

// Coroutines defined out of line: g++ emits an inline coroutine's body in every translation unit that sees
// it.

// True when the running task has been asked to stop.
Async<bool> isCancelled();

// Throws CancellationError when the running task has been asked to stop.
Async<void> checkCancellation();

// A check that can be handed to synchronous code running inside the current task.
Async<CancellationCheck> cancellationCheck();

} // namespace tessary
