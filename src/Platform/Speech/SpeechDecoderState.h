#pragma once

namespace tessary::platform {

// The transducer decoder's running state for one transcription. Runtimes derive their own state from it.
class SpeechDecoderState {
public:
    explicit SpeechDecoderState(int layers)
        : layers_(layers)
    {
    }
    virtual ~SpeechDecoderState() = default;

    int layers() const { return layers_; }
    // How many transcriptions have run with this state.
    int uses() const { return uses_; }
    void markUsed() { ++uses_; }

private:
    int layers_;
    int uses_ = 0;
};

} // namespace tessary::platform
