#include "Platform/Speech/UnavailableSpeechRuntime.h"

#include <array>
#include <string_view>
#include <system_error>

namespace tessary::platform {

SpeechRuntimeUnavailableError::SpeechRuntimeUnavailableError()
    : std::runtime_error("The built-in speech runtime is not available on this system.")
{
}

bool UnavailableSpeechRuntime::modelsExist(
    const std::filesystem::path& folder, SpeechModelSet::Version, EncoderPrecision)
{
    static constexpr std::array<std::string_view, 4> parts { "Preprocessor.mlmodelc", "Encoder.mlmodelc",
        "Decoder.mlmodelc", "JointDecisionv3.mlmodelc" };
    std::error_code error;
    if (!std::filesystem::is_regular_file(folder / "parakeet_vocab.json", error)) {
        return false;
    }
    for (auto part : parts) {
        if (!std::filesystem::is_regular_file(folder / part / "coremldata.bin", error)) {
            return false;
        }
    }
    return true;
}

Async<std::filesystem::path> UnavailableSpeechRuntime::downloadModels(
    const std::filesystem::path&, bool, SpeechModelSet::Version, EncoderPrecision, ProgressHandler)
{
    throw SpeechRuntimeUnavailableError();
    co_return std::filesystem::path();
}

Async<std::shared_ptr<SpeechModelPart>> UnavailableSpeechRuntime::loadModelPart(
    const std::filesystem::path&, SpeechModelConfiguration)
{
    throw SpeechRuntimeUnavailableError();
    co_return nullptr;
}

std::shared_ptr<SpeechRecognitionManager> UnavailableSpeechRuntime::createManager(SpeechModelSet)
{
    throw SpeechRuntimeUnavailableError();
}

std::unique_ptr<SpeechDecoderState> UnavailableSpeechRuntime::makeDecoderState(int layers)
{
    return std::make_unique<SpeechDecoderState>(layers);
}

} // namespace tessary::platform
