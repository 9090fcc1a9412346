#pragma once

#include "Platform/Audio/AudioInputGraph.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace tessary::platform {

class FakeAudioPlatform;

// A capture graph of FakeAudioPlatform. Its device, format and start failures come from the platform's
// script; the test delivers buffers and configuration changes by hand, on its own thread.
class FakeAudioInputGraph final : public AudioInputGraph {
public:
    explicit FakeAudioInputGraph(FakeAudioPlatform& platform);

    std::optional<AudioDeviceID> currentDevice() const override;
    void setDevice(AudioDeviceID device) override;
    AudioFormat inputFormat() const override;
    void installTap(std::uint32_t framesPerBuffer, Tap tap) override;
    void removeTap() override;
    void prepare() override;
    void start() override;
    void stop() override;
    bool isRunning() const override;
    AudioObservation observeConfigurationChanges(std::function<void()> changed) override;

    // Hands the buffer to the tap while the graph runs; answers whether the tap received it.
    bool deliver(const PcmBuffer& buffer);
    // Calls the configuration observers.
    void changeConfiguration();
    // The capture stops by itself (the device went away under it) without telling anyone.
    void stopBySystem();

    bool isPrepared() const;
    bool hasTap() const;
    std::uint32_t tapFrames() const;
    int startCount() const;
    std::size_t configurationObserverCount() const;

private:
    FakeAudioPlatform& platform_;
    mutable std::mutex mutex_;
    std::optional<AudioDeviceID> boundDevice_;
    bool prepared_ = false;
    bool running_ = false;
    int startCount_ = 0;
    std::uint32_t tapFrames_ = 0;
    Tap tap_;
    struct Observers {
        std::mutex mutex;
        std::uint64_t nextID = 0;
        std::map<std::uint64_t, std::function<void()>> callbacks;
    };
    // Shared with the observations, which may outlive the graph.
    std::shared_ptr<Observers> observers_ = std::make_shared<Observers>();
};

} // namespace tessary::platform
