#pragma once

#include "Delivery/TierManifest.h"
#include "Foundation/Async.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tessary {

// The five operations through which install validation reaches the engine and the disk. The polish service
// binds them to its engine and the manifest file by default; a caller may pass its own.
struct InstallationRuntime {
    // Loads a tier from its folder at a revision; fails as the engine's load does.
    std::function<Async<void>(
        std::string tier, std::filesystem::path directory, std::optional<std::string> revision)>
        load;
    // Prepares a prompt mode's prefix in the foreground; whether it is ready.
    std::function<Async<bool>(std::string mode)> prewarm;
    std::function<Async<void>()> unload;
    std::function<bool(const TierManifest& manifest, const std::string& tier)> isDeployed;
    // The installed-tier manifest as the file holds it now; none on any failure.
    std::function<std::optional<TierManifest>()> readManifest;
};

} // namespace tessary
