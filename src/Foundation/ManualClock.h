#pragma once

#include "Foundation/Clock.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace tessary {

// A clock for tests: time stands still until advance() moves it. Sleepers wake in deadline order (ties in
// the order they started sleeping); each wakes on its own executor.
class ManualClock final : public Clock {
public:
    ManualClock();

    TimePoint now() const override;
    WallTime wallNow() const override;

    // Moves time forward and wakes every sleeper whose deadline has been reached.
    void advance(Duration duration);
    void setWallTime(WallTime time);

    std::size_t sleeperCount() const;
    // Blocks the calling thread (never the main thread of a test that needs its event loop) until at least
    // `count` tasks sleep on this clock. Returns false when that did not happen within `guard`, real time,
    // which only protects a broken test from hanging.
    bool waitForSleepers(std::size_t count, std::chrono::milliseconds guard = std::chrono::seconds(20)) const;
    // Blocks like waitForSleepers() until a task sleeps until exactly `deadline`: a count alone can be met by
    // a sleeper whose cancellation is still on its way.
    bool waitForSleeperUntil(
        TimePoint deadline, std::chrono::milliseconds guard = std::chrono::seconds(20)) const;

protected:
    void startWait(TimePoint deadline, WaitHandler handler) override;

private:
    using SleeperKey = std::pair<TimePoint, std::uint64_t>;
    // Shared with the cancellation handlers of the waits, so that a wait cancelled after its clock is gone
    // (a task that outlives the test that made it) finds nothing instead of freed memory.
    struct State {
        std::mutex mutex;
        std::condition_variable sleepersChanged;
        TimePoint now;
        WallTime wallNow;
        std::uint64_t nextID = 0;
        std::map<SleeperKey, WaitHandler> sleepers;
    };
    static void cancelWait(State& state, SleeperKey key);

    std::shared_ptr<State> state_;
};

} // namespace tessary
