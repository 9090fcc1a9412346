#pragma once

#include "Foundation/Async.h"
#include "Platform/Audio/AudioDeviceInfo.h"
#include "Platform/Audio/AudioInputGraph.h"
#include "Platform/Audio/AudioObservation.h"
#include "Platform/Audio/AudioRouteChange.h"
#include "Platform/Audio/MicrophoneAuthorization.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tessary::platform {

// The audio facility of the operating system: capture devices, the default input, microphone
// authorisation and capture graphs. Every query asks the sound server afresh and blocks while it answers;
// a server that cannot be reached gives empty answers (and a log line). Thread-safe.
class AudioPlatform {
public:
    virtual ~AudioPlatform() = default;

    virtual MicrophoneAuthorization authorization() = 0;
    // Asks for microphone access and answers whether it was granted.
    virtual Async<bool> requestAuthorization() = 0;

    // The capture devices in the server's order (monitors of outputs are not capture devices).
    virtual std::vector<AudioDeviceInfo> devices() = 0;
    virtual std::optional<AudioDeviceInfo> device(AudioDeviceID id) = 0;
    virtual std::optional<AudioDeviceID> defaultInputDevice() = 0;

    // Calls `changed` when the default input or the device list changed, on the backend's thread; the
    // callback must not call back into the platform.
    virtual AudioObservation observeRoute(std::function<void(AudioRouteChange)> changed) = 0;

    // A new capture graph, not yet bound, tapped or prepared.
    virtual std::shared_ptr<AudioInputGraph> makeInputGraph() = 0;
};

} // namespace tessary::platform
