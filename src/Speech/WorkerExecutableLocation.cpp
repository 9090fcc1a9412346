#include "Speech/WorkerExecutableLocation.h"

#include "Speech/GGUFParakeetWorker.h"

#include <array>
#include <system_error>
#include <unistd.h>

namespace tessary::WorkerExecutableLocation {

namespace {

bool isExecutableFile(const std::filesystem::path& file)
{
    std::error_code error;
    return std::filesystem::is_regular_file(file, error) && ::access(file.c_str(), X_OK) == 0;
}

} // namespace

std::optional<std::filesystem::path> forProgram(const std::filesystem::path& program)
{
    const std::filesystem::path folder = program.parent_path();
    const std::array candidates {
        folder / GGUFParakeetWorker::executableName,
        (folder / TESSARY_WORKER_FROM_PROGRAM_FOLDER / GGUFParakeetWorker::executableName).lexically_normal()
    };
    for (const std::filesystem::path& candidate : candidates) {
        if (isExecutableFile(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace tessary::WorkerExecutableLocation
