#include "Platform/Capture/FakeMicrophoneCapture.h"

#include <utility>

namespace tessary::platform {

FakeMicrophoneCapture::FakeMicrophoneCapture(Consume consume, Failed failed, std::exception_ptr startFailure)
    : consume_(std::move(consume))
    , failed_(std::move(failed))
    , startFailure_(std::move(startFailure))
{
}

Async<void> FakeMicrophoneCapture::start(std::string deviceUID)
{
    std::lock_guard lock(mutex_);
    if (!active_) {
        throw CancellationError();
    }
    if (startFailure_) {
        std::rethrow_exception(startFailure_);
    }
    startedUID_ = std::move(deviceUID);
    running_ = true;
    co_return;
}

void FakeMicrophoneCapture::stop()
{
    std::lock_guard lock(mutex_);
    active_ = false;
    running_ = false;
}

bool FakeMicrophoneCapture::isRunning() const
{
    std::lock_guard lock(mutex_);
    return running_;
}

bool FakeMicrophoneCapture::deliver(const PcmBuffer& buffer)
{
    // Held through the call, as the real capture holds its active flag's lock.
    std::lock_guard lock(mutex_);
    if (!active_ || !startedUID_) {
        return false;
    }
    consume_(buffer);
    return true;
}

void FakeMicrophoneCapture::failAtRuntime()
{
    {
        std::lock_guard lock(mutex_);
        if (!active_) {
            return;
        }
        running_ = false;
    }
    failed_();
}

bool FakeMicrophoneCapture::isStopped() const
{
    std::lock_guard lock(mutex_);
    return !active_;
}

std::optional<std::string> FakeMicrophoneCapture::startedUID() const
{
    std::lock_guard lock(mutex_);
    return startedUID_;
}

} // namespace tessary::platform
