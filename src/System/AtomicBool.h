#pragma once

#include <mutex>

namespace tessary {

// A Boolean in a cell with its own lock: every read and write takes it. whileLocked() keeps the value from
// changing while the caller works, which is how the capture tap holds the recording flag for a whole chunk.
class AtomicBool {
public:
    explicit AtomicBool(bool initial = false)
        : value_(initial)
    {
    }

    bool load() const
    {
        std::lock_guard lock(mutex_);
        return value_;
    }

    void store(bool value)
    {
        std::lock_guard lock(mutex_);
        value_ = value;
    }

    // Calls work(value) with the lock held.
    template <typename Work> void whileLocked(Work&& work) const
    {
        std::lock_guard lock(mutex_);
        work(value_);
    }

private:
    mutable std::mutex mutex_;
    bool value_;
};

} // namespace tessary
