#pragma once

#include <stdexcept>
#include <string>

namespace tessary::platform {

// Why a MicrophoneCapture did not start.
class MicrophoneCaptureError : public std::runtime_error {
public:
    enum class Kind {
        // The system refused access to the device.
        permissionDenied,
        // No capture device answers to the identifier, or it cannot take the capture's settings.
        noInputAvailable,
        // The device opened but did not start capturing (or stop() came while it started).
        didNotStart,
    };

    MicrophoneCaptureError(Kind kind, const std::string& description)
        : std::runtime_error(description)
        , kind_(kind)
    {
    }

    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

} // namespace tessary::platform
