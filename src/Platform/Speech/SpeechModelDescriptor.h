#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tessary::platform {

// The worker engine's model file: a small JSON document naming the recogniser's acoustic model folder, its
// pronunciation dictionary, and a language model or a grammar. Relative paths are taken from the descriptor's
// own folder, so an archive can carry the files beside it.
struct SpeechModelDescriptor {
    class InvalidError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    std::filesystem::path acousticModel;
    std::filesystem::path dictionary;
    std::optional<std::filesystem::path> languageModel;
    std::optional<std::filesystem::path> grammar;

    // Throws InvalidError for anything but a complete descriptor.
    static SpeechModelDescriptor parse(std::string_view text, const std::filesystem::path& folder);
    // The descriptor of the system's English model under its installation folder.
    static SpeechModelDescriptor systemEnglish(const std::filesystem::path& systemRoot);
    // The files systemEnglish() names are all present.
    static bool isSystemEnglishInstalled(const std::filesystem::path& systemRoot);
    // The system's English model's usual installation folder.
    static std::filesystem::path defaultSystemRoot();

    std::string serialized() const;

    bool operator==(const SpeechModelDescriptor&) const = default;
};

} // namespace tessary::platform
