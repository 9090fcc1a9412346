#pragma once

#include "Foundation/Clock.h"
#include "Foundation/Task.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tessary {

// Coalesces the saves of one store: the latest work handed to schedule() runs on the main thread once
// `delay` has passed on the clock without a further schedule. A timer that fires after a later schedule,
// a flush or a cancel finds the generation changed and does nothing. Used on the main thread only.
class DebouncedSaver {
public:
    using Work = std::function<void()>;

    static constexpr std::chrono::milliseconds storeDelay { 400 };

    DebouncedSaver(Clock& clock, Clock::Duration delay);
    ~DebouncedSaver();
    DebouncedSaver(const DebouncedSaver&) = delete;
    DebouncedSaver& operator=(const DebouncedSaver&) = delete;

    // Replaces any pending work with this one and restarts the wait.
    void schedule(Work work);
    // Runs the pending work now, before returning, and disarms the saver; with nothing pending, nothing.
    void flush();
    // Drops the pending work without running it.
    void cancel();
    bool isPending() const { return state_->pendingWork.has_value(); }

private:
    struct State {
        std::uint64_t generation = 0;
        std::optional<Work> pendingWork;
    };

    void disarm();

    Clock& clock_;
    Clock::Duration delay_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    Task<void> timer_;
};

} // namespace tessary
