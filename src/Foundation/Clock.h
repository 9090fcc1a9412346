#pragma once

#include "Foundation/Async.h"

#include <boost/asio/any_completion_handler.hpp>
#include <boost/system/error_code.hpp>

#include <chrono>

namespace tessary {

// Every wait and every "now" of the application goes through a Clock, so tests can drive time by hand.
class Clock {
public:
    using Duration = std::chrono::steady_clock::duration;
    using TimePoint = std::chrono::steady_clock::time_point;
    using WallTime = std::chrono::system_clock::time_point;
    using WaitHandler = boost::asio::any_completion_handler<void(boost::system::error_code)>;

    virtual ~Clock() = default;

    // Monotonic time, for deadlines and durations.
    virtual TimePoint now() const = 0;
    // Calendar time, for dates shown and stored.
    virtual WallTime wallNow() const = 0;

    // Suspends the calling task; throws CancellationError when the task is cancelled before or during the
    // wait.
    Async<void> sleepFor(Duration duration);
    Async<void> sleepUntil(TimePoint deadline);

protected:
    // Completes the handler with no error at the deadline, or with operation_aborted when the handler's
    // cancellation slot is emitted first. Never completes inline.
    virtual void startWait(TimePoint deadline, WaitHandler handler) = 0;
};

// The production clock: the steady clock, with waits on the runtime's timer thread.
class SteadyClock final : public Clock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
    WallTime wallNow() const override { return std::chrono::system_clock::now(); }

    static SteadyClock& shared();

protected:
    void startWait(TimePoint deadline, WaitHandler handler) override;
};

} // namespace tessary
