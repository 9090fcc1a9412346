#pragma once

#include "Foundation/Async.h"

#include <boost/asio/any_completion_handler.hpp>

#include <cstddef>
#include <deque>

namespace tessary {

// The polish service's first-come, first-served lock over the engine. A caller that finds it held waits at
// the end of the queue; a release hands the lock straight to the oldest waiter. Waiting cannot be
// cancelled: a waiter whose task is cancelled keeps its place and still receives the lock, so no hand-over
// is lost. Main thread only.
class EngineLock {
public:
    // Releases an acquired lock when it goes out of scope, on every way out of the holder.
    class Held {
    public:
        explicit Held(EngineLock& lock)
            : lock_(&lock)
        {
        }
        ~Held() { lock_->release(); }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

    private:
        EngineLock* lock_;
    };

    EngineLock() = default;
    EngineLock(const EngineLock&) = delete;
    EngineLock& operator=(const EngineLock&) = delete;

    // Returns once the caller owns the lock.
    Async<void> acquire();
    // Hands the lock to the oldest waiter, or frees it.
    void release();

    bool isBusy() const { return busy_; }
    std::size_t waiterCount() const { return waiters_.size(); }
    // How many times the lock has been taken, by a free acquire or a hand-over.
    std::size_t grantCount() const { return grants_; }

private:
    using Handler = boost::asio::any_completion_handler<void()>;

    bool busy_ = false;
    std::size_t grants_ = 0;
    std::deque<Handler> waiters_;
};

} // namespace tessary
