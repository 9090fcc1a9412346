#pragma once

#include "Foundation/Async.h"
#include "Platform/Speech/SpeechDecoderState.h"

#include <optional>
#include <string>
#include <vector>

namespace tessary::platform {

// The speech runtime's recogniser over a loaded model set.
class SpeechRecognitionManager {
public:
    virtual ~SpeechRecognitionManager() = default;

    // Transcribes 16 kHz mono samples with the given decoder state; returns the result's text.
    virtual Async<std::string> transcribe(
        std::vector<float> samples, SpeechDecoderState& state, std::optional<std::string> language)
        = 0;
    // Releases what the manager holds.
    virtual Async<void> cleanup() = 0;
};

} // namespace tessary::platform
