#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tessary {

// The speech model the worker engine runs, as the pages name it: the embedded English recogniser a
// descriptor file points at, or the Parakeet model file itself.
struct RunningSpeechModel {
    static constexpr const char* parakeetName = "Parakeet TDT 0.6B v3";
    static constexpr const char* embeddedName = "PocketSphinx US English (built in)";

    std::string name = parakeetName;
    bool embedded = false;
    // Bytes on disk of every file the model is made of; none when no model file is installed.
    std::optional<std::int64_t> bytes;

    // Reads the worker's model file: a recogniser descriptor names the embedded model and counts the files
    // it names; any other file is the Parakeet model.
    static RunningSpeechModel at(const std::filesystem::path& modelFile);

    bool operator==(const RunningSpeechModel&) const = default;
};

} // namespace tessary
