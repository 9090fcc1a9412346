#pragma once

#include "Foundation/Async.h"
#include "Platform/Speech/SpeechDecoderState.h"
#include "Platform/Speech/SpeechDownloadReport.h"
#include "Platform/Speech/SpeechModelConfiguration.h"
#include "Platform/Speech/SpeechModelPart.h"
#include "Platform/Speech/SpeechModelSet.h"
#include "Platform/Speech/SpeechRecognitionManager.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace tessary::platform {

// The in-process speech-recognition runtime: model presence, its own model download, loading compiled
// parts, recognition managers and decoder states.
class SpeechRuntime {
public:
    enum class EncoderPrecision { int8 };
    using ProgressHandler = std::function<void(const SpeechDownloadReport&)>;

    virtual ~SpeechRuntime() = default;

    // The model of that version and encoder precision is complete in the folder.
    virtual bool modelsExist(
        const std::filesystem::path& folder, SpeechModelSet::Version version, EncoderPrecision precision)
        = 0;
    // Downloads the model into the folder (again when `force`), reporting progress from any thread;
    // returns the folder it filled.
    virtual Async<std::filesystem::path> downloadModels(const std::filesystem::path& folder, bool force,
        SpeechModelSet::Version version, EncoderPrecision precision, ProgressHandler progress)
        = 0;
    // Loads one compiled model part from its folder.
    virtual Async<std::shared_ptr<SpeechModelPart>> loadModelPart(
        const std::filesystem::path& compiledFolder, SpeechModelConfiguration configuration)
        = 0;
    // A manager over the loaded models with the runtime's default configuration.
    virtual std::shared_ptr<SpeechRecognitionManager> createManager(SpeechModelSet models) = 0;
    // A fresh decoder state for a transducer decoder with that many layers.
    virtual std::unique_ptr<SpeechDecoderState> makeDecoderState(int layers) = 0;
};

} // namespace tessary::platform
