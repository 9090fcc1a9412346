#include "Platform/Speech/SpeechModelDescriptor.h"

#include <nlohmann/json.hpp>

#include <system_error>

namespace tessary::platform {

namespace {

constexpr std::string_view recogniserName = "pocketsphinx";

std::optional<std::filesystem::path> pathField(
    const nlohmann::json& document, const char* key, const std::filesystem::path& folder, bool required)
{
    auto found = document.find(key);
    if (found == document.end()) {
        if (required) {
            throw SpeechModelDescriptor::InvalidError(std::string("speech model descriptor lacks ") + key);
        }
        return std::nullopt;
    }
    if (!found->is_string() || found->get_ref<const std::string&>().empty()) {
        throw SpeechModelDescriptor::InvalidError(std::string("speech model descriptor: bad ") + key);
    }
    std::filesystem::path path(found->get<std::string>());
    return path.is_absolute() ? path : folder / path;
}

} // namespace

SpeechModelDescriptor SpeechModelDescriptor::parse(std::string_view text, const std::filesystem::path& folder)
{
    auto document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        throw InvalidError("speech model descriptor is not a JSON object");
    }
    auto recogniser = document.find("recogniser");
    if (recogniser == document.end() || !recogniser->is_string() || *recogniser != recogniserName) {
        throw InvalidError("speech model descriptor names no known recogniser");
    }
    SpeechModelDescriptor descriptor;
    descriptor.acousticModel = *pathField(document, "acousticModel", folder, true);
    descriptor.dictionary = *pathField(document, "dictionary", folder, true);
    descriptor.languageModel = pathField(document, "languageModel", folder, false);
    descriptor.grammar = pathField(document, "grammar", folder, false);
    if (!descriptor.languageModel && !descriptor.grammar) {
        throw InvalidError("speech model descriptor names neither a language model nor a grammar");
    }
    return descriptor;
}

SpeechModelDescriptor SpeechModelDescriptor::systemEnglish(const std::filesystem::path& systemRoot)
{
    return { systemRoot / "en-us", systemRoot / "cmudict-en-us.dict", systemRoot / "en-us.lm.bin",
        std::nullopt };
}

bool SpeechModelDescriptor::isSystemEnglishInstalled(const std::filesystem::path& systemRoot)
{
    auto descriptor = systemEnglish(systemRoot);
    std::error_code error;
    return std::filesystem::is_regular_file(descriptor.acousticModel / "mdef", error)
        && std::filesystem::is_regular_file(descriptor.dictionary, error)
        && std::filesystem::is_regular_file(*descriptor.languageModel, error);
}

std::filesystem::path SpeechModelDescriptor::defaultSystemRoot()
{
    return "/usr/share/pocketsphinx/model/en-us";
}

std::string SpeechModelDescriptor::serialized() const
{
    nlohmann::json document {
        { "recogniser", recogniserName },
        { "acousticModel", acousticModel.string() },
        { "dictionary", dictionary.string() },
    };
    if (languageModel) {
        document["languageModel"] = languageModel->string();
    }
    if (grammar) {
        document["grammar"] = grammar->string();
    }
    return document.dump(4) + "\n";
}

} // namespace tessary::platform
