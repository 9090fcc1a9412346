#pragma once

#include "Dictation/MicrophoneAccess.h"
#include "Foundation/SerialExecutor.h"
#include "Platform/Audio/AudioPlatform.h"

#include <atomic>
#include <memory>

namespace tessary {

// Microphone authorisation read from the audio platform, whose queries block while the sound server
// answers: every reading runs on a serial context of its own, and the first one starts at construction.
// Until it lands the status is "not determined", which makes a start ask for access and await the answer.
class PlatformMicrophoneAccess final : public MicrophoneAccess {
public:
    // The platform must outlive every reading, also one still running after this object is gone.
    explicit PlatformMicrophoneAccess(platform::AudioPlatform& platform);

    platform::MicrophoneAuthorization status() const override;
    Async<bool> requestAccess() override;
    Async<void> refresh() override;

private:
    // Shared with the readings in flight.
    struct Readings {
        explicit Readings(platform::AudioPlatform& platform)
            : platform(platform)
        {
        }
        platform::AudioPlatform& platform;
        SerialExecutor executor { "app.tessary.microphone-access" };
        std::atomic<platform::MicrophoneAuthorization> status {
            platform::MicrophoneAuthorization::notDetermined
        };
    };

    static Async<void> takeReading(std::shared_ptr<Readings> readings);

    std::shared_ptr<Readings> readings_;
};

} // namespace tessary
