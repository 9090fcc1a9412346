#include "Platform/Audio/PulseAudioPlatform.h"

#include "Platform/Audio/AudioPlatformError.h"
#include "Platform/Audio/PulseAudioInputGraph.h"

#include <algorithm>
#include <pulse/error.h>

namespace tessary::platform {

void PulseAudioPlatform::RouteObservers::notify(AudioRouteChange change)
{
    std::lock_guard lock(mutex);
    for (auto& [id, observer] : observers) {
        observer(change);
    }
}

PulseAudioPlatform::PulseAudioPlatform() = default;

PulseAudioPlatform::~PulseAudioPlatform() = default;

std::shared_ptr<PulseAudioConnection> PulseAudioPlatform::connection()
{
    std::lock_guard lock(connectionMutex_);
    if (!connection_ || !connection_->isConnected()) {
        connection_.reset();
        connection_ = std::make_shared<PulseAudioConnection>(
            [observers = routeObservers_](AudioRouteChange change) { observers->notify(change); });
    }
    return connection_;
}

MicrophoneAuthorization PulseAudioPlatform::authorization()
{
    try {
        auto sources = connection()->sources();
        bool hasCapture
            = std::any_of(sources.begin(), sources.end(), [](const auto& s) { return !s.isMonitor; });
        return hasCapture ? MicrophoneAuthorization::authorized : MicrophoneAuthorization::noInput;
    } catch (const AudioPlatformError& error) {
        log_.error("pulseaudio: microphone access unavailable: {}", error.what());
        return error.code() == PA_ERR_ACCESS ? MicrophoneAuthorization::denied
                                             : MicrophoneAuthorization::noInput;
    }
}

Async<bool> PulseAudioPlatform::requestAuthorization()
{
    // The desktop asks no consent: access is granted exactly when it is authorised now.
    co_return authorization() == MicrophoneAuthorization::authorized;
}

AudioDeviceInfo PulseAudioPlatform::deviceFrom(PulseAudioConnection& connection,
    const PulseAudioConnection::Source& source, const std::vector<PulseAudioConnection::Source>& known)
{
    AudioDeviceInfo info { deviceID(source.index), source.description, source.name,
        source.sampleFormat.channels, {} };
    if (source.masterName.empty()) {
        return info;
    }
    auto master = std::find_if(
        known.begin(), known.end(), [&](const auto& s) { return s.name == source.masterName; });
    if (master != known.end()) {
        info.members.push_back(deviceID(master->index));
    } else if (auto found = connection.source(source.masterName)) {
        info.members.push_back(deviceID(found->index));
    }
    return info;
}

std::vector<AudioDeviceInfo> PulseAudioPlatform::devices()
{
    try {
        auto live = connection();
        auto sources = live->sources();
        std::vector<AudioDeviceInfo> result;
        for (const auto& source : sources) {
            if (!source.isMonitor) {
                result.push_back(deviceFrom(*live, source, sources));
            }
        }
        return result;
    } catch (const AudioPlatformError& error) {
        log_.error("pulseaudio: could not list capture devices: {}", error.what());
        return {};
    }
}

std::optional<AudioDeviceInfo> PulseAudioPlatform::device(AudioDeviceID id)
{
    if (id == 0) {
        return std::nullopt;
    }
    try {
        auto live = connection();
        auto source = live->source(sourceIndex(id));
        if (!source || source->isMonitor) {
            return std::nullopt;
        }
        return deviceFrom(*live, *source, {});
    } catch (const AudioPlatformError& error) {
        log_.error("pulseaudio: could not read capture device {}: {}", id, error.what());
        return std::nullopt;
    }
}

std::optional<AudioDeviceID> PulseAudioPlatform::defaultInputDevice()
{
    try {
        auto live = connection();
        auto name = live->defaultSourceName();
        if (!name || name->empty()) {
            return std::nullopt;
        }
        auto source = live->source(*name);
        if (!source || source->isMonitor) {
            return std::nullopt;
        }
        return deviceID(source->index);
    } catch (const AudioPlatformError& error) {
        log_.error("pulseaudio: could not read the default input: {}", error.what());
        return std::nullopt;
    }
}

AudioObservation PulseAudioPlatform::observeRoute(std::function<void(AudioRouteChange)> changed)
{
    std::uint64_t id = 0;
    {
        std::lock_guard lock(routeObservers_->mutex);
        id = routeObservers_->nextID++;
        routeObservers_->observers.emplace(id, std::move(changed));
    }
    try {
        // Events flow only while a connection exists.
        connection();
    } catch (const AudioPlatformError& error) {
        log_.error("pulseaudio: device changes cannot be observed: {}", error.what());
    }
    return AudioObservation([observers = routeObservers_, id] {
        std::lock_guard lock(observers->mutex);
        observers->observers.erase(id);
    });
}

std::shared_ptr<AudioInputGraph> PulseAudioPlatform::makeInputGraph()
{
    std::shared_ptr<PulseAudioConnection> live;
    try {
        live = connection();
    } catch (const AudioPlatformError& error) {
        log_.error("pulseaudio: capture graph without a server: {}", error.what());
    }
    return std::make_shared<PulseAudioInputGraph>(std::move(live));
}

} // namespace tessary::platform
