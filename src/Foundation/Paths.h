#pragma once

#include <filesystem>

namespace tessary {

// The folders of the XDG base-directory rules and the application's own folders inside them. Read from the
// environment on every call, so tests can point them at a temporary folder.
namespace Paths {

std::filesystem::path home();
std::filesystem::path dataHome(); // $XDG_DATA_HOME or ~/.local/share
std::filesystem::path configHome(); // $XDG_CONFIG_HOME or ~/.config
std::filesystem::path cacheHome(); // $XDG_CACHE_HOME or ~/.cache
// $XDG_RUNTIME_DIR, else "tessary-<user id>" in the temporary folder (not created here: create it with
// PrivateFolder::createOwned, since another user may have made it first).
std::filesystem::path runtimeDir();

// The application's data folder: <data home>/wordmere/.
std::filesystem::path appDataDirectory();
// The second data folder (download parts and resume data): <data home>/Tessary/.
std::filesystem::path secondDataDirectory();
std::filesystem::path configDirectory(); // <config home>/tessary/
std::filesystem::path cacheDirectory(); // <cache home>/tessary/
std::filesystem::path settingsFile(); // <config directory>/defaults.ini

} // namespace Paths

} // namespace tessary
