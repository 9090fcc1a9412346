#include "Foundation/ManualClock.h"

#include "Foundation/Completion.h"

#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/error.hpp>

#include <vector>

namespace tessary {

ManualClock::ManualClock()
    : now_(TimePoint() + std::chrono::hours(1))
    , wallNow_(std::chrono::sys_days(std::chrono::year(2026) / 1 / 1))
{
}

Clock::TimePoint ManualClock::now() const
{
    std::lock_guard lock(mutex_);
    return now_;
}

Clock::WallTime ManualClock::wallNow() const
{
    std::lock_guard lock(mutex_);
    return wallNow_;
}

void ManualClock::setWallTime(WallTime time)
{
    std::lock_guard lock(mutex_);
    wallNow_ = time;
}

void ManualClock::advance(Duration duration)
{
    std::vector<WaitHandler> due;
    {
        std::lock_guard lock(mutex_);
        now_ += duration;
        wallNow_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(duration);
        while (!sleepers_.empty() && sleepers_.begin()->first.first <= now_) {
            due.push_back(std::move(sleepers_.begin()->second));
            sleepers_.erase(sleepers_.begin());
        }
        sleepersChanged_.notify_all();
    }
    for (auto& handler : due) {
        detail::complete(std::move(handler), boost::system::error_code());
    }
}

std::size_t ManualClock::sleeperCount() const
{
    std::lock_guard lock(mutex_);
    return sleepers_.size();
}

bool ManualClock::waitForSleepers(std::size_t count, std::chrono::milliseconds guard) const
{
    std::unique_lock lock(mutex_);
    return sleepersChanged_.wait_for(lock, guard, [&] { return sleepers_.size() >= count; });
}

void ManualClock::startWait(TimePoint deadline, WaitHandler handler)
{
    std::unique_lock lock(mutex_);
    if (deadline <= now_) {
        lock.unlock();
        detail::complete(std::move(handler), boost::system::error_code());
        return;
    }
    auto key = std::make_pair(deadline, nextID_++);
    auto slot = boost::asio::get_associated_cancellation_slot(handler);
    sleepers_.emplace(key, std::move(handler));
    if (slot.is_connected()) {
        slot.assign([this, key](boost::asio::cancellation_type) { cancelWait(key); });
    }
    // Notified under the lock: a test that sees the sleeper may end and destroy the clock at once.
    sleepersChanged_.notify_all();
}

void ManualClock::cancelWait(std::pair<TimePoint, std::uint64_t> key)
{
    std::unique_lock lock(mutex_);
    auto found = sleepers_.find(key);
    if (found == sleepers_.end()) {
        return;
    }
    auto handler = std::move(found->second);
    sleepers_.erase(found);
    sleepersChanged_.notify_all();
    lock.unlock();
    detail::complete(std::move(handler), boost::system::error_code(boost::asio::error::operation_aborted));
}

} // namespace tessary
