#include "Theme/FrameTicker.h"

#include "Foundation/MainExecutor.h"

#include <algorithm>

namespace tessary {

FrameTicker::FrameTicker(Clock& clock, QObject* parent)
    : QObject(parent)
    , clock_(clock)
{
}

FrameTicker::~FrameTicker()
{
    *alive_ = false;
    if (loop_) {
        loop_->cancel();
    }
}

void FrameTicker::track(const Mover& mover)
{
    if (std::find(movers_.begin(), movers_.end(), &mover) == movers_.end()) {
        movers_.push_back(&mover);
    }
    if (!loop_) {
        loop_ = spawn(mainExecutor(), run(alive_));
    }
}

void FrameTicker::forget(const Mover& mover)
{
    std::erase(movers_, &mover);
}

bool FrameTicker::anyMoving()
{
    std::erase_if(movers_, [](const Mover* mover) { return !mover->isAnimating(); });
    return !movers_.empty();
}

Async<void> FrameTicker::run(std::shared_ptr<bool> alive)
{
    // A loop that starts after its ticker went away (it was posted, not yet run) ends at once.
    if (!*alive) {
        co_return;
    }
    Clock& clock = clock_;
    do {
        co_await clock.sleepFor(interval);
        // A frame due just as the ticker went away finds it gone.
        if (!*alive) {
            co_return;
        }
        Q_EMIT frame();
    } while (anyMoving());
    loop_.reset();
}

} // namespace tessary
