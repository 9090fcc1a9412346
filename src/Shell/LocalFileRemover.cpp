#include "Shell/LocalFileRemover.h"

#include "Shell/ResetLog.h"

#include <system_error>

namespace tessary {

bool LocalFileRemover::remove(const std::filesystem::path& path)
{
    // remove_all looks at the entry itself (a link is unlinked, not entered) and never descends through a
    // link inside a folder.
    std::error_code error;
    std::filesystem::remove_all(path, error);
    if (error) {
        resetLog().error("reset: could not remove {}: {}", path.string(), error.message());
        return false;
    }
    auto status = std::filesystem::symlink_status(path, error);
    return status.type() == std::filesystem::file_type::not_found;
}

} // namespace tessary
