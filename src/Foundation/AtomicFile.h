#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace tessary {

// Whole-file reads and atomic replacement: the data goes to a temporary file in the same folder, is synced
// to disk, and is renamed over the target, so a reader sees either the old or the new content.
namespace AtomicFile {

// The hook runs after the temporary file is written and synced, before the rename; tests inject faults here
// by throwing.
using BeforeRenameHook = std::function<void(const std::filesystem::path& temporary)>;

// Who may read the file: its owner alone (the application's own data), or as the process's umask says, the
// way an editor saves a document the user shares.
enum class Access { owner, umask };

// Throws std::system_error on failure; the target is then untouched and no temporary file is left.
void write(const std::filesystem::path& target, std::string_view data,
    const BeforeRenameHook& beforeRename = {}, Access access = Access::owner);

// The file's bytes, or nullopt when it does not exist. Throws std::system_error when it exists but cannot
// be read or is not a regular file (a link to one is followed; a FIFO or a device is refused unread).
std::optional<std::string> read(const std::filesystem::path& file);

} // namespace AtomicFile

} // namespace tessary
