#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace tessary {

// What a loaded model was loaded from, and the texts that end its generations besides its own end token.
struct ModelConfiguration {
    std::string name;
    std::filesystem::path directory;
    std::set<std::string> extraEOSTokens;

    friend bool operator==(const ModelConfiguration&, const ModelConfiguration&) = default;
};

} // namespace tessary
