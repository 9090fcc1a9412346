#include "WordmereEngine/Cleanup/WordResourceFolder.h"

#include <system_error>

namespace wordmere::WordResourceFolder {

std::vector<std::filesystem::path> candidates(const std::optional<std::filesystem::path>& executableFolder,
    const std::filesystem::path& buildTreeFolder)
{
    std::vector<std::filesystem::path> result;
    if (executableFolder) {
        result.push_back((*executableFolder / ".." / "share" / "tessary" / "wordmere").lexically_normal());
    }
    result.push_back(buildTreeFolder);
    if (executableFolder) {
        result.push_back(*executableFolder / "wordmere");
    }
    return result;
}

std::optional<std::filesystem::path> firstExisting(const std::vector<std::filesystem::path>& candidates)
{
    for (const std::filesystem::path& candidate : candidates) {
        std::error_code error;
        if (!candidate.empty() && std::filesystem::is_directory(candidate, error)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> executableFolder()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || executable.empty()) {
        return std::nullopt;
    }
    return executable.parent_path();
}

} // namespace wordmere::WordResourceFolder
