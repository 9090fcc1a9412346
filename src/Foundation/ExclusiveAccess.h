#pragma once

#include "Foundation/Task.h"

#include <deque>
#include <memory>
#include <mutex>

namespace tessary {

// A first-come, first-served lock for asynchronous operations that may suspend while they hold it. Safe to
// use from any executor.
class ExclusiveAccess {
public:
    // Waits for the lock. A caller cancelled while waiting leaves with CancellationError and without the
    // lock.
    Async<void> acquire();
    // Hands the lock to the oldest waiter, or frees it.
    void release();

private:
    std::mutex mutex_;
    bool busy_ = false;
    std::deque<std::shared_ptr<detail::WaiterList>> waiting_;
};

} // namespace tessary
