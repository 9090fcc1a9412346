#include "Platform/Audio/FakeAudioPlatform.h"

#include "Platform/Audio/FakeAudioInputGraph.h"

#include <algorithm>

namespace tessary::platform {

AudioFormat FakeAudioPlatform::defaultFormat(std::uint32_t channels)
{
    return AudioFormat { 48000, channels, SampleType::float32, true };
}

FakeAudioPlatform::FakeAudioPlatform() = default;

FakeAudioPlatform::~FakeAudioPlatform() = default;

MicrophoneAuthorization FakeAudioPlatform::authorization()
{
    std::lock_guard lock(mutex_);
    return authorization_;
}

Async<bool> FakeAudioPlatform::requestAuthorization()
{
    std::lock_guard lock(mutex_);
    ++requestCount_;
    if (requestAnswer_) {
        authorization_ = MicrophoneAuthorization::authorized;
    }
    co_return requestAnswer_;
}

std::vector<AudioDeviceInfo> FakeAudioPlatform::devices()
{
    std::lock_guard lock(mutex_);
    std::vector<AudioDeviceInfo> result;
    for (const auto& device : devices_) {
        result.push_back(device.info);
    }
    return result;
}

std::optional<AudioDeviceInfo> FakeAudioPlatform::device(AudioDeviceID id)
{
    std::lock_guard lock(mutex_);
    auto found
        = std::find_if(devices_.begin(), devices_.end(), [&](const auto& d) { return d.info.id == id; });
    if (found == devices_.end()) {
        return std::nullopt;
    }
    return found->info;
}

std::optional<AudioDeviceID> FakeAudioPlatform::defaultInputDevice()
{
    std::lock_guard lock(mutex_);
    return defaultInput_;
}

AudioObservation FakeAudioPlatform::observeRoute(std::function<void(AudioRouteChange)> changed)
{
    std::lock_guard lock(observerMutex_);
    auto id = nextObserverID_++;
    routeObservers_.emplace(id, std::move(changed));
    return AudioObservation([this, id] {
        std::lock_guard lock(observerMutex_);
        routeObservers_.erase(id);
    });
}

std::shared_ptr<AudioInputGraph> FakeAudioPlatform::makeInputGraph()
{
    auto graph = std::make_shared<FakeAudioInputGraph>(*this);
    std::lock_guard lock(mutex_);
    graphs_.push_back(graph);
    return graph;
}

void FakeAudioPlatform::addDevice(const AudioDeviceInfo& device)
{
    addDevice(device, defaultFormat(device.inputChannels));
}

void FakeAudioPlatform::addDevice(const AudioDeviceInfo& device, const AudioFormat& format)
{
    {
        std::lock_guard lock(mutex_);
        devices_.push_back(Device { device, format });
    }
    notify(AudioRouteChange::deviceList);
}

void FakeAudioPlatform::removeDevice(AudioDeviceID id)
{
    bool wasDefault = false;
    {
        std::lock_guard lock(mutex_);
        std::erase_if(devices_, [&](const auto& d) { return d.info.id == id; });
        if (defaultInput_ == id) {
            defaultInput_.reset();
            wasDefault = true;
        }
    }
    notify(AudioRouteChange::deviceList);
    if (wasDefault) {
        notify(AudioRouteChange::defaultInput);
    }
}

void FakeAudioPlatform::setDefaultInput(std::optional<AudioDeviceID> id)
{
    {
        std::lock_guard lock(mutex_);
        if (defaultInput_ == id) {
            return;
        }
        defaultInput_ = id;
    }
    notify(AudioRouteChange::defaultInput);
}

void FakeAudioPlatform::setDeviceFormat(AudioDeviceID id, const AudioFormat& format)
{
    std::lock_guard lock(mutex_);
    for (auto& device : devices_) {
        if (device.info.id == id) {
            device.format = format;
        }
    }
}

void FakeAudioPlatform::setAuthorization(MicrophoneAuthorization authorization)
{
    std::lock_guard lock(mutex_);
    authorization_ = authorization;
}

void FakeAudioPlatform::setRequestAnswer(bool granted)
{
    std::lock_guard lock(mutex_);
    requestAnswer_ = granted;
}

void FakeAudioPlatform::failStarts(int count, const AudioPlatformError& error)
{
    std::lock_guard lock(mutex_);
    for (int i = 0; i < count; ++i) {
        startFailures_.push_back(error);
    }
}

void FakeAudioPlatform::failSetDevice(std::optional<int> status)
{
    std::lock_guard lock(mutex_);
    setDeviceFailure_ = status;
}

std::vector<std::shared_ptr<FakeAudioInputGraph>> FakeAudioPlatform::graphs() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<FakeAudioInputGraph>> alive;
    for (const auto& weak : graphs_) {
        if (auto graph = weak.lock()) {
            alive.push_back(std::move(graph));
        }
    }
    return alive;
}

std::size_t FakeAudioPlatform::graphsMade() const
{
    std::lock_guard lock(mutex_);
    return graphs_.size();
}

std::size_t FakeAudioPlatform::routeObserverCount() const
{
    std::lock_guard lock(observerMutex_);
    return routeObservers_.size();
}

int FakeAudioPlatform::requestCount() const
{
    std::lock_guard lock(mutex_);
    return requestCount_;
}

void FakeAudioPlatform::notify(AudioRouteChange change)
{
    std::lock_guard lock(observerMutex_);
    for (auto& [id, observer] : routeObservers_) {
        observer(change);
    }
}

AudioFormat FakeAudioPlatform::formatOf(std::optional<AudioDeviceID> id) const
{
    std::lock_guard lock(mutex_);
    auto found
        = std::find_if(devices_.begin(), devices_.end(), [&](const auto& d) { return d.info.id == id; });
    if (!id || found == devices_.end()) {
        return AudioFormat { 0, 0, SampleType::float32, true };
    }
    return found->format;
}

void FakeAudioPlatform::consumeStartFailure()
{
    std::unique_lock lock(mutex_);
    if (startFailures_.empty()) {
        return;
    }
    auto error = startFailures_.front();
    startFailures_.pop_front();
    throw error;
}

std::optional<int> FakeAudioPlatform::setDeviceFailure() const
{
    std::lock_guard lock(mutex_);
    return setDeviceFailure_;
}

} // namespace tessary::platform
