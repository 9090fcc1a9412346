#pragma once

#include <filesystem>
#include <system_error>

namespace tessary {

// Folders the application makes for itself under the user's data, cache and runtime folders: every folder
// that has to be created is made with mode 0700, so only the user can list or enter it. Folders that
// already exist keep their modes.
namespace PrivateFolder {

// Creates the folder and its missing parents; true when it exists afterwards. `error` says why not.
bool create(const std::filesystem::path& folder, std::error_code& error);
// As above; throws std::filesystem::filesystem_error.
void create(const std::filesystem::path& folder);

} // namespace PrivateFolder

} // namespace tessary
