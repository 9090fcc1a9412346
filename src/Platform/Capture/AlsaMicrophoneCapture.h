#pragma once

#include "Foundation/Logger.h"
#include "Foundation/SerialExecutor.h"
#include "Platform/Audio/AudioFormat.h"
#include "Platform/Capture/MicrophoneCapture.h"

#include <alsa/asoundlib.h>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace tessary::platform {

// The fallback capture over ALSA, a path that does not go through the sound server's client library:
// records the PCM it was made for (the `default` PCM, which a desktop routes to its sound server's default
// source and a bare system to its first card) at the device's own channel count, as interleaved samples of
// the first type the device takes (Float32, Int32, Int16). The device's unique identifier is only checked
// for presence and logged: ALSA's `default` cannot be pointed at one source of the sound server.
//
// Opening, configuring and closing run one at a time on the executor "app.wordmere.capture-recovery";
// buffers are read on a thread of their own (the delivery thread) and handed to `consume` under the
// active flag's lock, so stop() waits for a delivery in progress and none begins after it.
class AlsaMicrophoneCapture final : public MicrophoneCapture,
                                    public std::enable_shared_from_this<AlsaMicrophoneCapture> {
public:
    static constexpr std::uint32_t periodFrames = 1024;

    AlsaMicrophoneCapture(Consume consume, Failed failed, std::string pcmName = "default");
    ~AlsaMicrophoneCapture() override;

    // Makes captures of that PCM.
    static Maker maker(std::string pcmName = "default");

    Async<void> start(std::string deviceUID) override;
    void stop() override;
    bool isRunning() const override;

private:
    // On the session executor. Throws CancellationError or MicrophoneCaptureError after closing.
    void open(const std::string& deviceUID);
    // Sets the hardware parameters and records the resulting format in format_.
    void configure();
    void closeSession();
    void deliveryLoop();
    // Reads one period when the device is ready; false when the capture must end.
    bool readOnce(PcmBuffer& buffer);
    void reportFailure(long code);
    bool isActive() const;
    void setRunning(bool running);

    const std::string pcmName_;
    const Consume consume_;
    const Failed failed_;
    Logger log_ { "wordmere", "dictation" };
    SerialExecutor sessionExecutor_ { "app.wordmere.capture-recovery" };

    mutable std::mutex activeMutex_;
    bool active_ = true;
    mutable std::mutex runningMutex_;
    bool running_ = false;

    // Owned by the session executor, and by the delivery thread while it runs.
    snd_pcm_t* pcm_ = nullptr;
    AudioFormat format_;
    std::thread delivery_;
};

} // namespace tessary::platform
