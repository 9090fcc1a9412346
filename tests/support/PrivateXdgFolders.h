#pragma once

#include <cstdlib>
#include <filesystem>

namespace tessary::testing {

// Points the XDG configuration, data, cache and runtime folders at fresh ones under `home`, each readable by
// the user alone, so an application's graph started by a test reads and writes nothing of the real user's.
inline void usePrivateXdgFolders(const std::filesystem::path& home)
{
    const struct {
        const char* variable;
        const char* folder;
    } folders[] { { "XDG_CONFIG_HOME", "config" }, { "XDG_DATA_HOME", "data" }, { "XDG_CACHE_HOME", "cache" },
        { "XDG_RUNTIME_DIR", "runtime" } };
    for (const auto& [variable, folder] : folders) {
        std::filesystem::create_directories(home / folder);
        std::filesystem::permissions(home / folder, std::filesystem::perms::owner_all);
        ::setenv(variable, (home / folder).c_str(), 1);
    }
}

} // namespace tessary::testing
