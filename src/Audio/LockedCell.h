#pragma once

#include <mutex>

namespace tessary {

// A value in a cell with its own lock: every read and write takes it. Carries values between the audio
// threads and the others; whileLocked() keeps the value from changing while the caller works, which is how
// the capture tap holds the recording flag for a whole chunk.
template <typename T> class LockedCell {
public:
    explicit LockedCell(T initial = T())
        : value_(initial)
    {
    }

    T load() const
    {
        std::lock_guard lock(mutex_);
        return value_;
    }

    void store(T value)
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
    T value_;
};

using AtomicBool = LockedCell<bool>;
using AtomicFloat = LockedCell<float>;

} // namespace tessary
