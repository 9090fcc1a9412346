#pragma once

#include "Foundation/Logger.h"
#include "Platform/Audio/AudioPlatform.h"
#include "Platform/Audio/PulseAudioConnection.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace tessary::platform {

// The audio facility over PulseAudio (also PipeWire's PulseAudio service). A device is a source other
// than a monitor: its identifier is the source index + 1, its unique identifier the source name, its name
// the source description, and a remap or filter source has its master as its one member. The connection
// is made on first use and made again after it was lost.
class PulseAudioPlatform final : public AudioPlatform {
public:
    PulseAudioPlatform();
    ~PulseAudioPlatform() override;

    MicrophoneAuthorization authorization() override;
    Async<bool> requestAuthorization() override;

    std::vector<AudioDeviceInfo> devices() override;
    std::optional<AudioDeviceInfo> device(AudioDeviceID id) override;
    std::optional<AudioDeviceID> defaultInputDevice() override;

    AudioObservation observeRoute(std::function<void(AudioRouteChange)> changed) override;

    std::shared_ptr<AudioInputGraph> makeInputGraph() override;

    static AudioDeviceID deviceID(std::uint32_t sourceIndex) { return sourceIndex + 1; }
    static std::uint32_t sourceIndex(AudioDeviceID id) { return id - 1; }

private:
    struct RouteObservers {
        std::mutex mutex;
        std::uint64_t nextID = 0;
        std::map<std::uint64_t, std::function<void(AudioRouteChange)>> observers;

        void notify(AudioRouteChange change);
    };

    // The live connection, made anew when there is none or it was lost. Throws AudioPlatformError.
    std::shared_ptr<PulseAudioConnection> connection();
    AudioDeviceInfo deviceFrom(PulseAudioConnection& connection, const PulseAudioConnection::Source& source,
        const std::vector<PulseAudioConnection::Source>& known);

    Logger log_ { "wordmere", "audio" };
    std::shared_ptr<RouteObservers> routeObservers_ = std::make_shared<RouteObservers>();
    std::mutex connectionMutex_;
    std::shared_ptr<PulseAudioConnection> connection_;
};

} // namespace tessary::platform
