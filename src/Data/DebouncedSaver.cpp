#include "Data/DebouncedSaver.h"

namespace tessary {

DebouncedSaver::DebouncedSaver(Clock& clock, Clock::Duration delay)
    : clock_(clock)
    , delay_(delay)
{
}

DebouncedSaver::~DebouncedSaver()
{
    timer_.cancel();
}

void DebouncedSaver::schedule(Work work)
{
    timer_.cancel();
    auto generation = ++state_->generation;
    state_->pendingWork = std::move(work);
    // The wait counts from now, not from when the timer's task first runs.
    auto deadline = clock_.now() + delay_;
    timer_ = spawn(mainExecutor(),
        [weak = std::weak_ptr<State>(state_), &clock = clock_, deadline, generation]() -> Async<void> {
            co_await clock.sleepUntil(deadline);
            auto state = weak.lock();
            if (!state || state->generation != generation || !state->pendingWork) {
                co_return;
            }
            auto due = std::move(*state->pendingWork);
            state->pendingWork.reset();
            due();
        });
}

void DebouncedSaver::flush()
{
    if (!state_->pendingWork) {
        return;
    }
    disarm();
    auto due = std::move(*state_->pendingWork);
    state_->pendingWork.reset();
    due();
}

void DebouncedSaver::cancel()
{
    disarm();
    state_->pendingWork.reset();
}

void DebouncedSaver::disarm()
{
    ++state_->generation;
    timer_.cancel();
    timer_ = {};
}

} // namespace tessary
