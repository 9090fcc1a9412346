#pragma once

#include "Foundation/Async.h"
#include "Platform/Speech/ComputeUnits.h"
#include "Platform/Speech/SpeechRuntime.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tessary {

// Turns the speech model folder into the runtime's model set, loading each of its four compiled parts with
// its own compute units, and primes a new manager with one warm prediction. Holds no state.
class ParakeetModelLoader {
public:
    class LoadError : public std::runtime_error {
    public:
        enum class Kind { invalidInstallation };

        explicit LoadError(Kind kind = Kind::invalidInstallation);
        Kind kind() const { return kind_; }
        std::string message() const { return what(); }
        bool operator==(const LoadError& other) const { return kind_ == other.kind_; }

    private:
        Kind kind_;
    };

    static constexpr const char* vocabularyFile = "parakeet_vocab.json";

    // Throws LoadError, the file error of the vocabulary, its JSON error, the runtime's load error or
    // CancellationError.
    static Async<platform::SpeechModelSet> load(
        platform::SpeechRuntime& runtime, std::filesystem::path folder, platform::ComputeUnits encoderUnits);
    // One transcription of 0.3 s of silence on a manager just created from the loaded models.
    static Async<void> preparePrediction(
        platform::SpeechRuntime& runtime, platform::SpeechRecognitionManager& manager);

    // The vocabulary file's token ids and texts; throws LoadError for a bad or duplicate id or no entries.
    static std::map<std::int64_t, std::string> parseVocabulary(std::string_view json);

private:
    static Async<std::shared_ptr<platform::SpeechModelPart>> loadPart(platform::SpeechRuntime& runtime,
        const std::filesystem::path& folder, std::string_view name, platform::ComputeUnits units);
};

} // namespace tessary
