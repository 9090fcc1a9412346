#include "Foundation/ManualClock.h"

#include "Foundation/Completion.h"

#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/error.hpp>

#include <vector>

namespace tessary {

ManualClock::ManualClock()
    : state_(std::make_shared<State>())
{
    state_->now = TimePoint() + std::chrono::hours(1);
    state_->wallNow = std::chrono::sys_days(std::chrono::year(2026) / 1 / 1);
}

Clock::TimePoint ManualClock::now() const
{
    std::lock_guard lock(state_->mutex);
    return state_->now;
}

Clock::WallTime ManualClock::wallNow() const
{
    std::lock_guard lock(state_->mutex);
    return state_->wallNow;
}

void ManualClock::setWallTime(WallTime time)
{
    std::lock_guard lock(state_->mutex);
    state_->wallNow = time;
}

void ManualClock::advance(Duration duration)
{
    std::vector<WaitHandler> due;
    {
        std::lock_guard lock(state_->mutex);
        state_->now += duration;
        state_->wallNow += std::chrono::duration_cast<std::chrono::system_clock::duration>(duration);
        while (!state_->sleepers.empty() && state_->sleepers.begin()->first.first <= state_->now) {
            due.push_back(std::move(state_->sleepers.begin()->second));
            state_->sleepers.erase(state_->sleepers.begin());
        }
        state_->sleepersChanged.notify_all();
    }
    for (auto& handler : due) {
        detail::complete(std::move(handler), boost::system::error_code());
    }
}

std::size_t ManualClock::sleeperCount() const
{
    std::lock_guard lock(state_->mutex);
    return state_->sleepers.size();
}

bool ManualClock::waitForSleepers(std::size_t count, std::chrono::milliseconds guard) const
{
    std::unique_lock lock(state_->mutex);
    return state_->sleepersChanged.wait_for(lock, guard, [&] { return state_->sleepers.size() >= count; });
}

bool ManualClock::waitForSleeperUntil(TimePoint deadline, std::chrono::milliseconds guard) const
{
    std::unique_lock lock(state_->mutex);
    return state_->sleepersChanged.wait_for(lock, guard, [&] {
        auto first = state_->sleepers.lower_bound({ deadline, 0 });
        return first != state_->sleepers.end() && first->first.first == deadline;
    });
}

void ManualClock::startWait(TimePoint deadline, WaitHandler handler)
{
    std::unique_lock lock(state_->mutex);
    if (deadline <= state_->now) {
        lock.unlock();
        detail::complete(std::move(handler), boost::system::error_code());
        return;
    }
    auto key = std::make_pair(deadline, state_->nextID++);
    auto slot = boost::asio::get_associated_cancellation_slot(handler);
    state_->sleepers.emplace(key, std::move(handler));
    if (slot.is_connected()) {
        slot.assign([state = std::weak_ptr<State>(state_), key](boost::asio::cancellation_type) {
            if (auto alive = state.lock()) {
                cancelWait(*alive, key);
            }
        });
    }
    // Notified under the lock: a test that sees the sleeper may end and destroy the clock at once.
    state_->sleepersChanged.notify_all();
}

void ManualClock::cancelWait(State& state, SleeperKey key)
{
    std::unique_lock lock(state.mutex);
    auto found = state.sleepers.find(key);
    if (found == state.sleepers.end()) {
        return;
    }
    auto handler = std::move(found->second);
    state.sleepers.erase(found);
    state.sleepersChanged.notify_all();
    lock.unlock();
    detail::complete(std::move(handler), boost::system::error_code(boost::asio::error::operation_aborted));
}

} // namespace tessary
