#include "Dictation/PlatformMicrophoneAccess.h"

#include "Foundation/Task.h"

namespace tessary {

PlatformMicrophoneAccess::PlatformMicrophoneAccess(platform::AudioPlatform& platform)
    : readings_(std::make_shared<Readings>(platform))
{
    spawn(readings_->executor, takeReading(readings_));
}

platform::MicrophoneAuthorization PlatformMicrophoneAccess::status() const
{
    return readings_->status.load();
}

Async<bool> PlatformMicrophoneAccess::requestAccess()
{
    auto readings = readings_;
    auto ask = [readings]() -> Async<bool> {
        auto granted = co_await readings->platform.requestAuthorization();
        readings->status = readings->platform.authorization();
        co_return granted;
    };
    co_return co_await enter(readings->executor, std::move(ask));
}

Async<void> PlatformMicrophoneAccess::refresh()
{
    // The work is a named local: g++ 12 may destroy a lambda temporary of a co_await twice.
    auto readings = readings_;
    auto read = [readings]() -> Async<void> { co_await takeReading(readings); };
    co_await enter(readings->executor, std::move(read));
}

Async<void> PlatformMicrophoneAccess::takeReading(std::shared_ptr<Readings> readings)
{
    readings->status = readings->platform.authorization();
    co_return;
}

} // namespace tessary
