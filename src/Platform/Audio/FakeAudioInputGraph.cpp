#include "Platform/Audio/FakeAudioInputGraph.h"

#include "Platform/Audio/AudioPlatformError.h"
#include "Platform/Audio/FakeAudioPlatform.h"

namespace tessary::platform {

FakeAudioInputGraph::FakeAudioInputGraph(FakeAudioPlatform& platform)
    : platform_(platform)
{
}

std::optional<AudioDeviceID> FakeAudioInputGraph::currentDevice() const
{
    {
        std::lock_guard lock(mutex_);
        if (boundDevice_) {
            return boundDevice_;
        }
    }
    return platform_.defaultInputDevice();
}

void FakeAudioInputGraph::setDevice(AudioDeviceID device)
{
    if (auto status = platform_.setDeviceFailure()) {
        throw AudioPlatformError(*status, "scripted failure to bind the device");
    }
    if (!platform_.device(device)) {
        throw AudioPlatformError(5, "no such capture device");
    }
    std::lock_guard lock(mutex_);
    boundDevice_ = device;
}

AudioFormat FakeAudioInputGraph::inputFormat() const
{
    return platform_.formatOf(currentDevice());
}

void FakeAudioInputGraph::installTap(std::uint32_t framesPerBuffer, Tap tap)
{
    std::lock_guard lock(mutex_);
    tapFrames_ = framesPerBuffer;
    tap_ = std::move(tap);
}

void FakeAudioInputGraph::removeTap()
{
    std::lock_guard lock(mutex_);
    tapFrames_ = 0;
    tap_ = nullptr;
}

void FakeAudioInputGraph::prepare()
{
    if (!inputFormat().isValid()) {
        throw AudioPlatformError(5, "no capture device");
    }
    std::lock_guard lock(mutex_);
    prepared_ = true;
}

void FakeAudioInputGraph::start()
{
    {
        std::lock_guard lock(mutex_);
        ++startCount_;
    }
    platform_.consumeStartFailure();
    prepare();
    std::lock_guard lock(mutex_);
    running_ = true;
}

void FakeAudioInputGraph::stop()
{
    std::lock_guard lock(mutex_);
    running_ = false;
}

bool FakeAudioInputGraph::isRunning() const
{
    std::lock_guard lock(mutex_);
    return running_;
}

AudioObservation FakeAudioInputGraph::observeConfigurationChanges(std::function<void()> changed)
{
    std::lock_guard lock(observers_->mutex);
    auto id = observers_->nextID++;
    observers_->callbacks.emplace(id, std::move(changed));
    return AudioObservation([observers = observers_, id] {
        std::lock_guard lock(observers->mutex);
        observers->callbacks.erase(id);
    });
}

bool FakeAudioInputGraph::deliver(const PcmBuffer& buffer)
{
    // Held through the call, as a real graph holds its thread's lock, so removeTap() waits for it.
    std::lock_guard lock(mutex_);
    if (!running_ || !tap_) {
        return false;
    }
    tap_(buffer);
    return true;
}

void FakeAudioInputGraph::changeConfiguration()
{
    std::lock_guard lock(observers_->mutex);
    for (auto& [id, changed] : observers_->callbacks) {
        changed();
    }
}

void FakeAudioInputGraph::stopBySystem()
{
    std::lock_guard lock(mutex_);
    running_ = false;
}

bool FakeAudioInputGraph::isPrepared() const
{
    std::lock_guard lock(mutex_);
    return prepared_;
}

bool FakeAudioInputGraph::hasTap() const
{
    std::lock_guard lock(mutex_);
    return tap_ != nullptr;
}

std::uint32_t FakeAudioInputGraph::tapFrames() const
{
    std::lock_guard lock(mutex_);
    return tapFrames_;
}

int FakeAudioInputGraph::startCount() const
{
    std::lock_guard lock(mutex_);
    return startCount_;
}

std::size_t FakeAudioInputGraph::configurationObserverCount() const
{
    std::lock_guard lock(observers_->mutex);
    return observers_->callbacks.size();
}

} // namespace tessary::platform
