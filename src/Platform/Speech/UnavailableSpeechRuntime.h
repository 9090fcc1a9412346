#pragma once

#include "Platform/Speech/SpeechRuntime.h"

#include <stdexcept>

namespace tessary::platform {

// Thrown by every operation of a runtime that this system does not have.
class SpeechRuntimeUnavailableError : public std::runtime_error {
public:
    SpeechRuntimeUnavailableError();
};

// The runtime engine on Linux: no in-process speech runtime exists here, so presence is the plain file check
// of the model folder and every download, load or recognition fails with SpeechRuntimeUnavailableError.
class UnavailableSpeechRuntime final : public SpeechRuntime {
public:
    bool modelsExist(const std::filesystem::path& folder, SpeechModelSet::Version version,
        EncoderPrecision precision) override;
    Async<std::filesystem::path> downloadModels(const std::filesystem::path& folder, bool force,
        SpeechModelSet::Version version, EncoderPrecision precision, ProgressHandler progress) override;
    Async<std::shared_ptr<SpeechModelPart>> loadModelPart(
        const std::filesystem::path& compiledFolder, SpeechModelConfiguration configuration) override;
    std::shared_ptr<SpeechRecognitionManager> createManager(SpeechModelSet models) override;
    std::unique_ptr<SpeechDecoderState> makeDecoderState(int layers) override;
};

} // namespace tessary::platform
