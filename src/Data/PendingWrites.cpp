#include "Data/PendingWrites.h"

namespace tessary {

void PendingWrites::begin()
{
    std::lock_guard lock(mutex_);
    ++count_;
}

void PendingWrites::end()
{
    std::lock_guard lock(mutex_);
    if (--count_ == 0) {
        finished_.notify_all();
    }
}

void PendingWrites::waitUntilNone()
{
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return count_ == 0; });
}

} // namespace tessary
