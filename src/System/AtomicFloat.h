#pragma once

#include <mutex>

namespace tessary {

// A 32-bit float in a cell with its own lock: every read and write takes it. Carries values between the
// audio threads and the main thread.
class AtomicFloat {
public:
    explicit AtomicFloat(float initial = 0)
        : value_(initial)
    {
    }

    float load() const
    {
        std::lock_guard lock(mutex_);
        return value_;
    }

    void store(float value)
    {
        std::lock_guard lock(mutex_);
        value_ = value;
    }

private:
    mutable std::mutex mutex_;
    float value_;
};

} // namespace tessary
