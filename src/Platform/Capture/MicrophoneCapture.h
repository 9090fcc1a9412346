#pragma once

#include "Foundation/Async.h"
#include "Platform/Audio/PcmBuffer.h"

#include <functional>
#include <memory>
#include <string>

namespace tessary::platform {

// Records one input device on a path of its own, independent of the capture graphs of AudioPlatform: the
// fallback when a graph stays silent or does not start. One object serves one attempt: it is made with its
// two callbacks, started once and stopped; a stopped object never starts again.
class MicrophoneCapture {
public:
    // Receives every captured buffer in the device's own format, on the capture's delivery thread, while
    // the capture is active. The buffer is only valid during the call.
    using Consume = std::function<void(const PcmBuffer& buffer)>;
    // Told of a failure of a running capture, from the delivery thread.
    using Failed = std::function<void()>;
    // Makes the object for one attempt.
    using Maker = std::function<std::shared_ptr<MicrophoneCapture>(Consume consume, Failed failed)>;

    virtual ~MicrophoneCapture() = default;

    // Opens the device with that unique identifier and starts capturing; returns once it runs. Throws
    // CancellationError when stop() came first, else MicrophoneCaptureError; whatever was opened is
    // closed again before it throws.
    virtual Async<void> start(std::string deviceUID) = 0;
    // Returns at once; once it has returned, no `consume` call is running or begins.
    virtual void stop() = 0;
    // True while the capture is known to run; false after a failure or stop().
    virtual bool isRunning() const = 0;
};

} // namespace tessary::platform
