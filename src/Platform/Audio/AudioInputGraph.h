#pragma once

#include "Platform/Audio/AudioDeviceInfo.h"
#include "Platform/Audio/AudioFormat.h"
#include "Platform/Audio/AudioObservation.h"
#include "Platform/Audio/PcmBuffer.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace tessary::platform {

// One capture graph: an input bound to a device, with one tap that receives the captured PCM. It is
// built, bound and tapped, then prepared (connected, not capturing) and started (capturing) and stopped
// again any number of times; destroying it releases the device.
//
// The methods are not thread-safe among themselves (one owner calls them in turn) and block while the
// sound server answers. The tap and the configuration observers run on the backend's own thread and must
// not call back into the graph or its platform; they hand their work elsewhere.
class AudioInputGraph {
public:
    // Receives every captured buffer of about the requested frame count, in inputFormat(). The buffer is
    // only valid during the call.
    using Tap = std::function<void(const PcmBuffer& buffer)>;

    virtual ~AudioInputGraph() = default;

    // The device the input is bound to: the one set with setDevice(), else the system's default input;
    // absent when there is none.
    virtual std::optional<AudioDeviceID> currentDevice() const = 0;
    // Binds the input to a device. Throws AudioPlatformError carrying the server's status code.
    virtual void setDevice(AudioDeviceID device) = 0;
    // The format in which the tap delivers: the bound device's rate and channels as interleaved Float32.
    // Zero channels when the input has no device.
    virtual AudioFormat inputFormat() const = 0;

    // Throws AudioPlatformError when the input has no device to tap.
    virtual void installTap(std::uint32_t framesPerBuffer, Tap tap) = 0;
    virtual void removeTap() = 0;

    // Connects the input without capturing. Throws AudioPlatformError.
    virtual void prepare() = 0;
    // Starts capturing, preparing first when needed. Throws AudioPlatformError.
    virtual void start() = 0;
    // Stops capturing; the graph stays prepared.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

    // Calls `changed` whenever the graph's configuration changed under it: its input moved to another
    // device, or the connection to the device was lost.
    virtual AudioObservation observeConfigurationChanges(std::function<void()> changed) = 0;
};

} // namespace tessary::platform
