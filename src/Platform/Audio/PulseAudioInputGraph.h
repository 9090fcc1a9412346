#pragma once

#include "Platform/Audio/AudioInputGraph.h"
#include "Platform/Audio/PulseAudioConnection.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <pulse/stream.h>

namespace tessary::platform {

// A capture graph over one PulseAudio record stream. Prepared = the stream is connected and corked;
// running = uncorked. The stream records interleaved Float32 at the device's own rate and channel count,
// following the default source unless a device was set. The tap receives buffers of exactly the
// requested frame count, assembled on the main-loop thread in storage allocated when the tap is installed.
// A stream moved to another source, or lost, is reported as a configuration change.
class PulseAudioInputGraph final : public AudioInputGraph {
public:
    // A graph without a connection has no device and fails to prepare.
    explicit PulseAudioInputGraph(std::shared_ptr<PulseAudioConnection> connection);
    ~PulseAudioInputGraph() override;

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

private:
    struct Observers {
        std::uint64_t nextID = 0;
        std::map<std::uint64_t, std::function<void()>> callbacks;
    };

    static AudioFormat formatOf(const pa_sample_spec& sampleFormat);
    std::optional<PulseAudioConnection::Source> currentSource() const;
    // With the lock held.
    void setCorked(bool corked);
    void disconnect();
    void deliver(const std::byte* data, std::size_t size);
    void notifyChanged();

    static void onStreamState(pa_stream* stream, void* self);
    static void onStreamRead(pa_stream* stream, std::size_t length, void* self);
    static void onStreamMoved(pa_stream* stream, void* self);

    std::shared_ptr<PulseAudioConnection> connection_;
    std::optional<AudioDeviceID> boundDevice_;
    // Everything below is guarded by the main-loop lock.
    pa_stream* stream_ = nullptr;
    bool running_ = false;
    std::uint32_t framesPerBuffer_ = 1024;
    Tap tap_;
    std::optional<PcmBuffer> pending_;
    std::size_t pendingBytes_ = 0;
    std::shared_ptr<Observers> observers_ = std::make_shared<Observers>();
};

} // namespace tessary::platform
