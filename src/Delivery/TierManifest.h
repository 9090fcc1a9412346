#pragma once

#include "Delivery/ManifestTier.h"
#include "Foundation/BuildInfo.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// The installed-tier manifest, llm/manifest.json under the model root: the registry of the language-model
// tiers on this machine, each with its folder and one earlier folder kept for a rollback. Reading is
// strict; writing is pretty-printed JSON with sorted keys, replaced atomically.
struct TierManifest {
    std::int64_t schema = 1;
    std::string defaultTier;
    std::map<std::string, ManifestTier> tiers;

    static constexpr const char* fileName = "manifest.json";
    // The tier every registration names as the default.
    static constexpr const char* registeredDefaultTier = "qwen4b";

    // Throws nlohmann::json::exception for anything but a complete manifest of the right types.
    static TierManifest decode(std::string_view text);
    // The manifest in the file; nullopt when it is missing, unreadable or does not decode.
    static std::optional<TierManifest> load(const std::filesystem::path& file);
    std::string encode() const;
    // Throws the file system's error; the file then stays as it was.
    void save(const std::filesystem::path& file) const;

    // <model root>/llm/<folder> of the tier, creating the model root and llm folders; nullopt for a tier
    // without an entry.
    std::optional<std::filesystem::path> directory(
        std::string_view tierID, const BuildInfo& build = BuildInfo::compiled()) const;
    // The tier's folder holds config.json, its prompts (catalogue tiers only) and weights; never fails.
    bool isDeployed(std::string_view tierID, const BuildInfo& build = BuildInfo::compiled()) const;

    // Registers an installed tier in the manifest file `to` and saves it, keeping the replaced folder as the
    // rollback and deleting the folder two versions back. `folder` is relative to `modelRoot` (the llm
    // folder); without one the tier id names the folder and nothing is pruned. A file that exists but does
    // not read or decode is first copied aside; when that copy fails nothing is replaced. Throws what
    // saving or that copy throws.
    static void upsert(const std::string& tierID, const std::string& displayName, const std::string& version,
        const std::optional<std::string>& blurb, const std::optional<std::string>& folder,
        const std::filesystem::path& to, const std::filesystem::path& modelRoot);

    // Deletes a superseded rollback folder of the tier when it is a real directory directly under
    // <modelRoot>/.versions, named for the tier and a UUID, and named by no entry of this manifest.
    // Anything else leaves it in place; never throws.
    void pruneSupersededRollback(
        const std::string& folder, const std::string& tierID, const std::filesystem::path& modelRoot) const;

    bool operator==(const TierManifest&) const = default;
};

} // namespace tessary
