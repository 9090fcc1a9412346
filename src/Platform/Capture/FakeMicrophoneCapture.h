#pragma once

#include "Platform/Capture/MicrophoneCapture.h"

#include <exception>
#include <mutex>
#include <optional>
#include <string>

namespace tessary::platform {

// A MicrophoneCapture for tests, made by FakeMicrophoneCaptureMaker. start() succeeds, or throws the error
// scripted on the maker; the test delivers buffers and runtime failures by hand, on its own thread.
class FakeMicrophoneCapture final : public MicrophoneCapture {
public:
    FakeMicrophoneCapture(Consume consume, Failed failed, std::exception_ptr startFailure);

    Async<void> start(std::string deviceUID) override;
    void stop() override;
    bool isRunning() const override;

    // Hands the buffer to `consume` while the capture is active and started; answers whether it did.
    bool deliver(const PcmBuffer& buffer);
    // A runtime failure: no longer running, `failed` is told (nothing happens after stop()).
    void failAtRuntime();

    bool isStopped() const;
    std::optional<std::string> startedUID() const;

private:
    const Consume consume_;
    const Failed failed_;
    const std::exception_ptr startFailure_;
    mutable std::mutex mutex_;
    bool active_ = true;
    bool running_ = false;
    std::optional<std::string> startedUID_;
};

} // namespace tessary::platform
