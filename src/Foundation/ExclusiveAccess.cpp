#include "Foundation/ExclusiveAccess.h"

#include <algorithm>

namespace tessary {

Async<void> ExclusiveAccess::acquire()
{
    auto turn = std::make_shared<detail::WaiterList>();
    {
        std::lock_guard lock(mutex_);
        if (!busy_) {
            busy_ = true;
            co_return;
        }
        waiting_.push_back(turn);
    }
    std::exception_ptr failure;
    try {
        co_await detail::waitFor(turn);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        co_return;
    }
    bool handedOver = false;
    {
        std::lock_guard lock(mutex_);
        auto found = std::find(waiting_.begin(), waiting_.end(), turn);
        handedOver = found == waiting_.end();
        if (!handedOver) {
            waiting_.erase(found);
        }
    }
    // The lock reached this caller just as it was cancelled: pass it on.
    if (handedOver) {
        release();
    }
    std::rethrow_exception(failure);
}

void ExclusiveAccess::release()
{
    std::shared_ptr<detail::WaiterList> next;
    {
        std::lock_guard lock(mutex_);
        if (waiting_.empty()) {
            busy_ = false;
            return;
        }
        next = waiting_.front();
        waiting_.pop_front();
    }
    next->release();
}

} // namespace tessary
