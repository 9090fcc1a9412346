#pragma once

#include "Audio/AudioRecorder.h"
#include "Dictation/TakeRecorder.h"

#include <memory>

namespace tessary {

// The take recorder over the application's audio recorder.
class AudioTakeRecorder final : public TakeRecorder {
public:
    explicit AudioTakeRecorder(std::shared_ptr<AudioRecorder> recorder);

    Async<void> warmUp() override;
    Async<void> start() override;
    Async<std::vector<float>> stop() override;
    Async<void> cancel() override;
    Async<bool> didHitMaxLength() override;
    Async<double> lastStartLatency() override;
    AsyncStream<RecorderTerminationReason> terminations() override;

private:
    std::shared_ptr<AudioRecorder> recorder_;
};

} // namespace tessary
