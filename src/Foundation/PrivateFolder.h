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
// Creates the folder as above, then checks that it is this user's own: a folder (not a link to one), owned by
// the user and writable by no one else. For a folder in a place every user can write to, such as the
// temporary folder, where another user may have made it first. `error` is EPERM when it is someone else's.
bool createOwned(const std::filesystem::path& folder, std::error_code& error);

} // namespace PrivateFolder

} // namespace tessary
