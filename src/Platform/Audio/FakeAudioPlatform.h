#pragma once

#include "Platform/Audio/AudioPlatform.h"
#include "Platform/Audio/AudioPlatformError.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace tessary::platform {

class FakeAudioInputGraph;

// A scriptable audio facility for tests: devices, default input, authorisation and failures are set by
// hand, route observers are called on the thread that changes the script, and every graph it made stays
// reachable through graphs() while its owner keeps it. The platform must outlive its graphs.
class FakeAudioPlatform final : public AudioPlatform {
public:
    // 48 kHz interleaved Float32 with the device's channels.
    static AudioFormat defaultFormat(std::uint32_t channels);

    FakeAudioPlatform();
    ~FakeAudioPlatform() override;

    MicrophoneAuthorization authorization() override;
    Async<bool> requestAuthorization() override;
    std::vector<AudioDeviceInfo> devices() override;
    std::optional<AudioDeviceInfo> device(AudioDeviceID id) override;
    std::optional<AudioDeviceID> defaultInputDevice() override;
    AudioObservation observeRoute(std::function<void(AudioRouteChange)> changed) override;
    std::shared_ptr<AudioInputGraph> makeInputGraph() override;

    // Script. Changes to the devices notify `deviceList`, changes to the default input `defaultInput`.
    void addDevice(const AudioDeviceInfo& device);
    void addDevice(const AudioDeviceInfo& device, const AudioFormat& format);
    // Removing the default input also clears the default.
    void removeDevice(AudioDeviceID id);
    void setDefaultInput(std::optional<AudioDeviceID> id);
    void setDeviceFormat(AudioDeviceID id, const AudioFormat& format);
    void setAuthorization(MicrophoneAuthorization authorization);
    // The answer of requestAuthorization(); granting also authorises.
    void setRequestAnswer(bool granted);
    // The next `count` graph starts fail with this error.
    void failStarts(int count, const AudioPlatformError& error);
    // Every setDevice() fails with this status until cleared (nullopt).
    void failSetDevice(std::optional<int> status);

    // Observation of what the code under test did.
    std::vector<std::shared_ptr<FakeAudioInputGraph>> graphs() const;
    std::size_t graphsMade() const;
    std::size_t routeObserverCount() const;
    int requestCount() const;

private:
    friend class FakeAudioInputGraph;

    struct Device {
        AudioDeviceInfo info;
        AudioFormat format;
    };

    void notify(AudioRouteChange change);
    AudioFormat formatOf(std::optional<AudioDeviceID> id) const;
    // Throws the next scripted start failure, if any.
    void consumeStartFailure();
    std::optional<int> setDeviceFailure() const;

    mutable std::mutex mutex_;
    std::vector<Device> devices_;
    std::optional<AudioDeviceID> defaultInput_;
    MicrophoneAuthorization authorization_ = MicrophoneAuthorization::authorized;
    bool requestAnswer_ = true;
    int requestCount_ = 0;
    std::deque<AudioPlatformError> startFailures_;
    std::optional<int> setDeviceFailure_;
    std::vector<std::weak_ptr<FakeAudioInputGraph>> graphs_;

    mutable std::mutex observerMutex_;
    std::uint64_t nextObserverID_ = 0;
    std::map<std::uint64_t, std::function<void(AudioRouteChange)>> routeObservers_;
};

} // namespace tessary::platform
