#include "Speech/ParakeetModelLoader.h"

#include "Foundation/AtomicFile.h"
#include "Foundation/Logger.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <system_error>

namespace tessary {

namespace {

using platform::ComputeUnits;
using platform::SpeechModelConfiguration;

const Logger& loaderLog()
{
    static const Logger logger("wordmere", "dictation");
    return logger;
}

SpeechModelConfiguration configuration(ComputeUnits units)
{
    return { units, true };
}

long millisecondsSince(std::chrono::system_clock::time_point start)
{
    return long(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now() - start)
            .count());
}

// A decimal integer with an optional sign and nothing else, within 64 bits.
std::optional<std::int64_t> tokenID(std::string_view key)
{
    auto digits = key;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    if (key.front() == '+') {
        key.remove_prefix(1);
    }
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), value);
    if (error != std::errc() || end != key.data() + key.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

ParakeetModelLoader::LoadError::LoadError(Kind kind)
    : std::runtime_error("Speech model is incomplete. Re-download it in Models.")
    , kind_(kind)
{
}

std::map<std::int64_t, std::string> ParakeetModelLoader::parseVocabulary(std::string_view json)
{
    auto document = nlohmann::json::parse(json);
    if (!document.is_object()) {
        throw nlohmann::json::type_error::create(
            302, std::string("the vocabulary must be an object, not ") + document.type_name(), nullptr);
    }
    auto entries = document.get<std::map<std::string, std::string>>();
    std::map<std::int64_t, std::string> vocabulary;
    for (auto& [key, text] : entries) {
        auto id = tokenID(key);
        if (!id || !vocabulary.emplace(*id, std::move(text)).second) {
            throw LoadError();
        }
    }
    if (vocabulary.empty()) {
        throw LoadError();
    }
    return vocabulary;
}

Async<platform::SpeechModelSet> ParakeetModelLoader::load(
    platform::SpeechRuntime& runtime, std::filesystem::path folder, ComputeUnits encoderUnits)
{
    auto start = std::chrono::system_clock::now();
    platform::SpeechModelSet models;
    models.configuration = configuration(ComputeUnits::cpuAndNeuralEngine);
    auto text = AtomicFile::read(folder / vocabularyFile);
    if (!text) {
        throw std::system_error(ENOENT, std::generic_category(), std::string("read ") + vocabularyFile);
    }
    models.vocabulary = parseVocabulary(*text);
    models.preprocessor = co_await loadPart(runtime, folder, "Preprocessor.mlmodelc", ComputeUnits::cpuOnly);
    models.encoder = co_await loadPart(runtime, folder, "Encoder.mlmodelc", encoderUnits);
    models.decoder = co_await loadPart(runtime, folder, "Decoder.mlmodelc", ComputeUnits::cpuAndNeuralEngine);
    models.joint
        = co_await loadPart(runtime, folder, "JointDecisionv3.mlmodelc", ComputeUnits::cpuAndNeuralEngine);
    models.version = platform::SpeechModelSet::Version::v3;
    loaderLog().notice("parakeet: local models loaded ms={}", millisecondsSince(start));
    co_return models;
}

Async<std::shared_ptr<platform::SpeechModelPart>> ParakeetModelLoader::loadPart(
    platform::SpeechRuntime& runtime, const std::filesystem::path& folder, std::string_view name,
    ComputeUnits units)
{
    co_await checkCancellation();
    auto partFolder = folder / name;
    std::error_code error;
    if (!std::filesystem::exists(partFolder / "coremldata.bin", error)) {
        throw LoadError();
    }
    auto start = std::chrono::system_clock::now();
    auto part = co_await runtime.loadModelPart(partFolder, configuration(units));
    auto loadMs = millisecondsSince(start);
    co_await checkCancellation();
    loaderLog().notice("parakeet: component={} units={} loadMs={}", name, int(units), loadMs);
    co_return part;
}

Async<void> ParakeetModelLoader::preparePrediction(
    platform::SpeechRuntime& runtime, platform::SpeechRecognitionManager& manager)
{
    auto start = std::chrono::system_clock::now();
    auto state = runtime.makeDecoderState(2);
    std::vector<float> silence(4800, 0.0f);
    co_await manager.transcribe(std::move(silence), *state, std::nullopt);
    co_await checkCancellation();
    loaderLog().notice("parakeet: prediction prepared ms={}", millisecondsSince(start));
}

} // namespace tessary
