#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace tessary {

// One installed language-model tier of the installed-tier manifest: its folder (relative to the llm folder
// of the model root), version, texts, and the folder and version kept for a one-step rollback.
struct ManifestTier {
    std::string displayName;
    std::string folder;
    std::string version;
    std::string blurb;
    std::optional<std::string> previousFolder;
    std::optional<std::string> previousVersion;
    // Carried through reading and writing; nothing here depends on them.
    std::optional<double> pythonWF51F1;
    std::optional<bool> pure;
    std::optional<std::string> contract;

    // Strict: the four required keys must be strings, an optional key absent, null or of its type; throws
    // nlohmann::json::exception otherwise.
    static ManifestTier fromJSON(const nlohmann::json& object);
    // Empty optionals are left out; `blurb` is always written.
    nlohmann::json toJSON() const;

    bool operator==(const ManifestTier&) const = default;
};

} // namespace tessary
