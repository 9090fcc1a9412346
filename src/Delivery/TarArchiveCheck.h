#pragma once

#include "Foundation/Process.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessary {

// The rules for unpacking a model archive (a gzip-compressed tar) with the system's tar. The archive's
// headers are read with libarchive before tar runs: it may hold regular files and folders only, every
// name stays inside the folder it is unpacked into, and the number of entries and the unpacked size are
// bounded. What tar then writes has its set-id and group/other write bits cleared.
namespace TarArchiveCheck {

struct Limits {
    std::size_t entries = 0;
    std::uint64_t bytes = 0;
};

// Why an archive is refused. `member` is the entry's name in the archive (empty when the whole archive is
// meant); `reason` is a fixed sentence.
struct Refusal {
    std::string member;
    std::string reason;
    // Refused for its size (too many entries or bytes), not for what an entry is or where it goes.
    bool overLimits = false;
};

// The archive's headers could not be read (not gzip, not tar, truncated).
class UnreadableArchive : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bounds for an archive of `archiveBytes`: at most 10,000 entries, and at most 16 times the archive's
// size (plus 1 MiB) unpacked, never above 16 GiB. Model weights barely compress, so a real archive stays
// far below; a gzip bomb does not.
Limits limitsFor(std::uint64_t archiveBytes);

// The first reason to refuse the archive, or nullopt when it may be unpacked. Throws UnreadableArchive.
std::optional<Refusal> firstRefusal(const std::filesystem::path& archive, const Limits& limits);

// tar's arguments to unpack `archive` into `folder`, keeping neither owners nor the archive's permissions.
std::vector<std::string> extractionArguments(
    const std::filesystem::path& archive, const std::filesystem::path& folder);
// The options tar runs with: no standard streams, the C locale, and no TAR_OPTIONS from the environment.
Process::Options extractionOptions();

// The first entry below `folder` (relative to it) that is not a regular file or a folder: what tar wrote
// is checked too, in case it read the archive differently from libarchive.
std::optional<std::string> firstEntryNotFileOrFolder(const std::filesystem::path& folder);

// Gives every folder below `folder` (and itself) mode 0755 and every file at least rw for its owner, with
// set-id, sticky and group/other write bits cleared. Links are not
// followed. Errors are ignored, so a partly unpacked tree can still be removed.
void normalisePermissions(const std::filesystem::path& folder);

} // namespace TarArchiveCheck

} // namespace tessary
